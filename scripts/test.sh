#!/usr/bin/env bash
# Builds everything and runs the whole test suite, on a virtual X display when
# there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
cd "$root/build"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --timeout 300
else
    ctest --output-on-failure --timeout 300
fi
if [ -x "$root/scripts/test-windows.sh" ]; then
    bash "$root/scripts/test-windows.sh"
fi
if [ -x "$root/scripts/test-web.sh" ]; then
    bash "$root/scripts/test-web.sh"
fi
bash "$root/scripts/test-package.sh"
