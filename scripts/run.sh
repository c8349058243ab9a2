#!/usr/bin/env bash
# Builds the toy and runs it with the shipped assets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
cd "$root"
exec "$root/build/zerbavin"
