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
work=$(mktemp -d)
out="${OUT_DIR:-$work}/$case_name"
mkdir -p "$out"
export WINEPREFIX
xvfb_pid=""
program_pid=""

# Waits for the prefix's Wine processes (the program, Wine's desktop process)
# to end while their display still exists; a wedged one is ended with them.
stop_wine() {
    timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
}

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    stop_wine
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [windows:$case_name]: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
    exit 1
}

start_display() {
    exec 7<> "$work/display"
    Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    local number=""
    for _ in $(seq 100); do
        number=$(head -n1 "$work/display" 2>/dev/null || true)
        [ -n "$number" ] && break
        sleep 0.1
    done
    [ -n "$number" ] || fail "Xvfb did not start"
    export DISPLAY=":$number"
}

# Makes a fresh working directory holding a copy of the assets, less the named ones.
prepare_run() {
    rm -rf "$work/run"
    mkdir -p "$work/run"
    cp -r "$DATA_DIR" "$work/run/data"
    for missing in "$@"; do rm -f "$work/run/data/$missing"; done
}

# Starts a command in that directory.
launch() {
    (cd "$work/run" && exec "$@" 2> "$work/stderr") &
    program_pid=$!
}

# The Windows program, through the wrapper, which ends with the program's code.
launch_windows() { launch "$WINE_RUN" "$WINEPREFIX" "$ZERBAVIN_EXE"; }

# Prints the id of the window titled Zerbavin whose client area is 640x480.
main_window() {
    local id
    for _ in $(seq 300); do
        for id in $(xdotool search --onlyvisible --name '^Zerbavin$' 2>/dev/null); do
            if xwininfo -id "$id" | grep -q 'Width: 640' && xwininfo -id "$id" | grep -q 'Height: 480'
            then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.1
    done
    fail "no 640x480 window titled Zerbavin appeared"
}

# Sets $code to the program's exit code, waiting up to 30 seconds. Not to be
# called in a $(...) subshell: only this shell can collect its child's code.
wait_exit() {
    for _ in $(seq 300); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    code=0
    wait "$program_pid" || code=$?
    program_pid=""
}

focus() {
    xdotool mousemove 5 5
    xdotool windowfocus --sync "$1" 2>/dev/null || true
}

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
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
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
