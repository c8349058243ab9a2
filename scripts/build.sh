#!/usr/bin/env bash
# Configures and builds the Linux build in build/, after installing what it needs.
# Usage: build.sh [run|test]
#   run    only the program and the pak tool, with the packages they need
#   test   everything, tests included (the default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
job=${1:-test}
bash "$root/scripts/setup.sh" "$job"
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$job" = run ]; then
    # A first lean build leaves the tests out (their packages are missing);
    # a build made for the tests keeps them.
    [ -f "$root/build/CMakeCache.txt" ] || options+=(-DZERBAVIN_TESTS=OFF)
    cmake -S "$root" -B "$root/build" "${options[@]}" >/dev/null
    cmake --build "$root/build" --parallel "$(nproc)" --target zerbavin pak
else
    cmake -S "$root" -B "$root/build" "${options[@]}" -DZERBAVIN_TESTS=ON >/dev/null
    cmake --build "$root/build" --parallel "$(nproc)"
fi
