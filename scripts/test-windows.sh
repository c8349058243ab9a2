#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 (build-windows/) and runs its
# checks under Wine: the unit tests, the drawing tests and the end-to-end checks.
# Skipped, successfully, where mingw-w64 or Wine is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
    echo "Windows checks skipped: x86_64-w64-mingw32-g++-posix or wine is not installed"
    exit 0
fi

# The end-to-end picture check compares with the Linux program.
if [ -f "$root/build/build.ninja" ]; then
    cmake --build "$root/build" --target zerbavin
else
    bash "$root/scripts/build.sh"
fi

cd "$root"
cmake --preset windows >/dev/null
cmake --build build-windows --parallel "$(nproc)"
cd build-windows

# Make the Wine prefix once, before tests start side by side.
export WINEPREFIX=$PWD/wine-prefix
"$root/cmake/wine-run.sh" "$WINEPREFIX" cmd /c exit 0

# Wine's session (its server and desktop process) outlives a program by a few
# seconds and keeps the X display it started on: let it end between groups
# that run on different displays.
end_wine_session() { timeout 60 wineserver -w || true; }

# Every group runs, so one failure does not hide the state of the others.
failed=()
echo "== Windows: unit tests under Wine"
ctest -L unit --output-on-failure --timeout 300 --parallel "$(nproc)" || failed+=(unit)
end_wine_session
echo "== Windows: drawing tests under Wine"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1024x768x24" ctest -L gl --output-on-failure --timeout 300 || failed+=(gl)
else
    ctest -L gl --output-on-failure --timeout 300 || failed+=(gl)
fi
end_wine_session
echo "== Windows: end-to-end checks under Wine"
ctest -L windows --output-on-failure --timeout 300 || failed+=(end-to-end)
if [ ${#failed[@]} -gt 0 ]; then
    echo "Windows checks FAILED: ${failed[*]}"
    exit 1
fi
echo "Windows checks passed: unit, drawing and end-to-end tests of zerbavin.exe under Wine"
