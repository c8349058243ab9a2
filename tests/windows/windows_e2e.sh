#!/usr/bin/env bash
# End-to-end checks of the Windows build under Wine, each on a virtual X screen
# of its own (1024x768). Without a window manager Wine places windows its own
# way, so these check size, title, picture and exit codes, not position.
# Usage: windows_e2e.sh CASE
# Environment: ZERBAVIN_EXE (the Windows program), WINE_RUN (wine-run.sh),
# WINEPREFIX, DATA_DIR (assets), LINUX_ZERBAVIN (the Linux program, for the
# picture comparison), X_CLOSE_SOURCE (close-request helper, built here),
# OUT_DIR (where screenshots are kept).
set -euo pipefail

case_name=$1
case_label=windows:$case_name
export WINEPREFIX
source "$(dirname "$0")/../e2e/harness.sh"
out="${OUT_DIR:-$work}/$case_name"
mkdir -p "$out"

# Waits for the prefix's Wine processes (the program, Wine's desktop process)
# to end while their display still exists; a wedged one is ended with them.
stop_wine() {
    timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
}
stop_hook() { stop_wine; }

# The Windows program, through the wrapper, which ends with the program's code.
launch_windows() { launch "$WINE_RUN" "$WINEPREFIX" "$ZERBAVIN_EXE"; }

# Screenshot of a window's area, taken from the screen as shown.
shot() {
    local window=$1 file=$2 x y
    sleep "${3:-1}"
    x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
    import -window root -crop "640x480+$x+$y" +repage "$file"
}

# Share of pixels (0..1) brighter than black by more than 10%.
lit_share() {
    convert "$1" -colorspace Gray -threshold 10% -format '%[fx:mean]' info:
}

# A Wine session left from an earlier run would keep its own display.
stop_wine

case "$case_name" in
window)
    start_display
    prepare_run
    launch_windows
    id=$(main_window)
    [ "$(xdotool getwindowname "$id")" = "Zerbavin" ] || fail "title is not Zerbavin"
    focus "$id"
    sleep 0.5
    xdotool key Escape
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
    ;;
close)
    cc -o "$work/x_close" "$X_CLOSE_SOURCE" -lX11 || fail "cannot build the close-request helper"
    start_display
    prepare_run
    launch_windows
    id=$(main_window)
    sleep 1
    "$work/x_close" "$id"
    wait_exit
    [ "$code" = 0 ] || fail "exit code $code after a close request, expected 0"
    ;;
first_frame)
    [ -x "$LINUX_ZERBAVIN" ] || fail "no Linux build to compare with at $LINUX_ZERBAVIN"
    start_display
    prepare_run
    launch "$LINUX_ZERBAVIN"
    id=$(main_window)
    shot "$id" "$out/linux.png" 1.5
    stop_program
    prepare_run
    launch_windows
    id=$(main_window)
    shot "$id" "$out/windows.png" 1.5
    share=$(lit_share "$out/windows.png")
    awk -v s="$share" 'BEGIN { exit !(s > 0.02) }' || fail "the picture is black (lit share $share)"
    differing=$(compare -metric AE -fuzz 10% "$out/linux.png" "$out/windows.png" "$out/difference.png" 2>&1 || true)
    # Edge and text antialiasing may differ between GL stacks; a scene moved by
    # one pixel already differs in about 800 pixels.
    awk -v d="$differing" 'BEGIN { exit !(d + 0 == d && d < 500) }' ||
        fail "$differing pixels differ from the Linux frame (see $out)"
    echo "first frame: $differing of 307200 pixels differ, lit share $share"
    ;;
missing_face)
    start_display
    export WINEDEBUG=-all,trace+msgbox
    prepare_run models/face.dat models.pak
    launch_windows
    box=""
    for _ in $(seq 300); do
        for candidate in $(xdotool search --onlyvisible --name '^Zerbavin$' 2>/dev/null); do
            xwininfo -id "$candidate" | grep -q 'Width: 640' || box=$candidate
        done
        [ -n "$box" ] && break
        kill -0 "$program_pid" 2>/dev/null || fail "ended before showing the box"
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box captioned Zerbavin appeared"
    # Wine's message-box trace carries the text the box shows.
    grep -q 'Could not initialize game resources\.' "$work/stderr" || fail "box text not seen"
    kill -0 "$program_pid" 2>/dev/null || fail "ended before the box was answered"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    wait_exit
    [ "$code" = 1 ] || fail "exit code $code after the box, expected 1"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok [windows:$case_name]"
