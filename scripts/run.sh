#!/usr/bin/env bash
# Builds the toy (only the program and the pak tool, with just the packages
# they need) and runs it with the shipped assets. It needs a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" run
cd "$root"
exec "$root/build/zerbavin"
