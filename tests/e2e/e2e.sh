#!/usr/bin/env bash
# End-to-end checks of the real program, each on a virtual X screen of its own
# (1024x768), driven with xdotool and judged from screenshots.
# Usage: e2e.sh CASE   Environment: ZERBAVIN (program), DATA_DIR (assets),
# X_CLOSE (close-request helper), OUT_DIR (where screenshots are kept).
set -euo pipefail

case_name=$1
work=$(mktemp -d)
out="${OUT_DIR:-$work}/$case_name"
mkdir -p "$out"
xvfb_pid=""
program_pid=""

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$case_name]: $*" >&2
    [ -f "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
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

# Runs the program from a working directory holding a copy of the assets.
start_program() {
    mkdir -p "$work/run"
    cp -r "$DATA_DIR" "$work/run/data"
    for missing in "$@"; do rm -f "$work/run/data/$missing"; done
    (cd "$work/run" && exec "$ZERBAVIN" 2> "$work/stderr") &
    program_pid=$!
}

# Waits for the main window (640x480 client) and prints its id.
main_window() {
    local id
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name '^Zerbavin$' 2>/dev/null); do
            if xwininfo -id "$id" | grep -q 'Width: 640'; then echo "$id"; return 0; fi
        done
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.1
    done
    fail "no window titled Zerbavin appeared"
}

# Exit code of the program, waiting up to 20 seconds.
exit_code() {
    for _ in $(seq 200); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    local code=0
    wait "$program_pid" || code=$?
    program_pid=""
    echo "$code"
}

focus() {
    xdotool mousemove 100 100
    xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Screenshot of the window's client area.
shot() {
    local window=$1 file=$2
    sleep 0.4
    import -window root -crop 640x480+192+129 +repage "$file"
}

# Differing pixels between two shots (a channel differing by more than 8%).
changed_pixels() {
    compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true
}

# Bounding box WxH+X+Y of the pixels that differ between two shots.
changed_box() {
    convert "$1" "$2" -compose difference -composite -threshold 8% -format '%@' info:
}

case "$case_name" in
window)
    start_display
    start_program
    id=$(main_window)
    [ "$(xdotool search --onlyvisible --name '^Zerbavin$' | wc -l)" = 1 ] || fail "more than one window"
    [ "$(xdotool getwindowname "$id")" = "Zerbavin" ] || fail "title is not Zerbavin"
    info=$(xwininfo -id "$id")
    grep -q 'Absolute upper-left X:  192' <<<"$info" || fail "window x: $info"
    grep -q 'Absolute upper-left Y:  129' <<<"$info" || fail "window y: $info"
    grep -q 'Width: 640' <<<"$info" || fail "width: $info"
    grep -q 'Height: 480' <<<"$info" || fail "height: $info"
    focus "$id"
    xdotool key Escape
    code=$(exit_code)
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
    ;;
close)
    start_display
    start_program
    id=$(main_window)
    sleep 0.5
    "$X_CLOSE" "$id"
    code=$(exit_code)
    [ "$code" = 0 ] || fail "exit code $code after a close request, expected 0"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok [$case_name]"
