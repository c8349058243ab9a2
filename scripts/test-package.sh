#!/usr/bin/env bash
# Builds the packages (scripts/package.sh) and checks them as a user gets
# them: the Debian package installed with apt into a fresh Debian root, the
# Windows zip unpacked into an empty folder and run under Wine. A check that
# cannot be made on this machine is skipped, saying why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-package
bash "$root/scripts/package.sh"

failed=()
check() {
    local status=0
    echo "== Package: $1"
    OUT_DIR=$out/shots WINEPREFIX=$out/wine-prefix \
        timeout 1200 bash "$root/tests/package/package_check.sh" "$1" "$2" || status=$?
    [ "$status" = 0 ] || [ "$status" = 77 ] || failed+=("$1")
}
check deb "$(ls "$out"/zerbavin_*_amd64.deb)"
if [ "${ZERBAVIN_WINDOWS:-1}" = 1 ]; then
    check zip "$(ls "$out"/zerbavin-*-windows-x64.zip)"
fi

echo "== Package: lintian and desktop-file-validate"
lintian_errors=$(lintian "$out"/zerbavin_*_amd64.deb 2>/dev/null | grep '^E:' || true)
[ -z "$lintian_errors" ] || { echo "$lintian_errors"; failed+=(lintian); }
desktop-file-validate "$root/packaging/zerbavin.desktop" || failed+=(desktop-file-validate)

if [ ${#failed[@]} -gt 0 ]; then
    echo "Package checks FAILED: ${failed[*]}"
    exit 1
fi
echo "Package checks done"
