#!/usr/bin/env bash
# Builds the installable packages into build-package/: the Debian package
# zerbavin_<version>_amd64.deb and, unless ZERBAVIN_WINDOWS=0, the Windows zip
# zerbavin-<version>-windows-x64.zip. Their builds live in build-package/linux
# and build-package/windows, apart from the development builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-package
bash "$root/scripts/setup.sh"

# Configures and builds one package's tree without the tests, and packs it.
pack() {
    local tree=$out/$1 generator=$2
    shift 2
    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERBAVIN_TESTS=OFF \
        "$@" >/dev/null
    cmake --build "$tree" --parallel "$(nproc)"
    (cd "$tree" && cpack -G "$generator" -B "$out" >/dev/null)
}

rm -f "$out"/*.deb "$out"/*.zip
pack linux DEB
if [ "${ZERBAVIN_WINDOWS:-1}" = 1 ]; then
    pack windows ZIP -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
fi
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb "$out"/*.zip 2>/dev/null
