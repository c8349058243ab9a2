#!/usr/bin/env bash
# Checks an installable package as a user gets it, on a virtual X screen of
# its own: the first frame must match docs/screenshot.png and Escape must end
# the program with 27.
#   package_check.sh deb DEB   installs the Debian package with apt into a
#       fresh minimal Debian root and starts the desktop entry's Exec line
#       there as a user, from the home folder
#   package_check.sh zip ZIP   unpacks the Windows zip into an empty folder
#       and runs zerbavin.exe there under Wine
# Exits 77, saying why, where the check cannot be made here (no root can be
# made, no Wine).
set -euo pipefail

kind=$1
package=$(readlink -f "$2")
case_label=package:$kind
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
reference=$root_dir/docs/screenshot.png
source "$here/../e2e/harness.sh"
# Ended by a signal, still unmount and remove the root (the EXIT trap).
trap 'exit 143' TERM INT
out=${OUT_DIR:-$work}/$kind
mkdir -p "$out"

skip() { echo "SKIPPED [$case_label]: $*"; exit 77; }

# Screenshot of a window's area, taken from the screen as shown.
shot() {
    local window=$1 file=$2 x y
    sleep 1.5
    x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
    import -window root -crop "640x480+$x+$y" +repage "$file"
}

# Fails unless the shot shows the reference picture (each channel within 10%).
expect_reference() {
    local differing
    differing=$(compare -metric AE -fuzz 10% "$reference" "$1" "$out/difference.png" 2>&1 || true)
    [ "$differing" = 0 ] ||
        fail "$differing pixels differ from docs/screenshot.png (see $out)"
    echo "first frame: $differing of 307200 pixels differ from docs/screenshot.png"
}

escape_gives_27() {
    focus "$1"
    xdotool key Escape
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
}

case "$kind" in
deb)
    system=$work/system
    debs=${ZERBAVIN_ROOT_CACHE:-/var/cache/zerbavin}/debs
    stop_hook() {
        # Downloaded packages are kept for the next run; the root goes with $work.
        if [ -d "$system/var/cache/apt/archives" ]; then
            mkdir -p "$debs" && cp -u "$system"/var/cache/apt/archives/*.deb "$debs"/ 2>/dev/null || true
        fi
        mountpoint -q "$system/proc" && umount -l "$system/proc"
        rm -rf --one-file-system "$system"
    }
    status=0
    bash "$root_dir/scripts/debian-root.sh" "$system" || status=$?
    [ "$status" = 2 ] && skip "a fresh Debian root cannot be made here"
    [ "$status" = 0 ] || fail "making the Debian root failed"
    mount -t proc proc "$system/proc" || skip "cannot mount /proc in the root"
    cp "$debs"/*.deb "$system/var/cache/apt/archives/" 2>/dev/null || true
    cp "$package" "$system/tmp/"
    in_root() { chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
    in_root apt-get update -qq > "$out/apt.log" 2>&1 || skip "apt-get update fails in the root (no mirror?)"
    in_root apt-get install -y -qq "/tmp/$(basename "$package")" >> "$out/apt.log" 2>&1 ||
        fail "apt-get install of the package failed (see $out/apt.log)"
    in_root useradd --create-home player
    exec_line=$(sed -n 's/^Exec=//p' "$system/usr/share/applications/zerbavin.desktop")
    [ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
    icon=$(sed -n 's/^Icon=//p' "$system/usr/share/applications/zerbavin.desktop")
    compgen -G "$system/usr/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
        fail "the desktop entry's icon $icon is not installed"
    mkdir "$work/run"
    start_display
    # An X client reaches Xvfb through its abstract socket: no mount needed.
    launch chroot --userspec=player:player "$system" env -i HOME=/home/player \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games DISPLAY="$DISPLAY" \
        sh -c "cd && exec $exec_line"
    id=$(main_window)
    shot "$id" "$out/first.png"
    expect_reference "$out/first.png"
    escape_gives_27 "$id"
    ;;
zip)
    command -v wine >/dev/null || skip "wine is not installed"
    export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
    stop_hook() { timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true; }
    mkdir "$work/run"
    cmake -E chdir "$work/run" cmake -E tar xf "$package"
    [ -f "$work/run/zerbavin.exe" ] && [ -d "$work/run/data" ] && [ -f "$work/run/README.txt" ] ||
        fail "the zip does not hold zerbavin.exe, data/ and README.txt"
    start_display
    launch "$root_dir/cmake/wine-run.sh" "$WINEPREFIX" "$work/run/zerbavin.exe"
    id=$(main_window)
    shot "$id" "$out/first.png"
    expect_reference "$out/first.png"
    escape_gives_27 "$id"
    ;;
*)
    fail "unknown kind $kind"
    ;;
esac
echo "ok [$case_label]"
