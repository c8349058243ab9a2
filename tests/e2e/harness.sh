# Shared by the end-to-end scripts (sourced): a private virtual X screen
# (1024x768), a working copy of the assets, the program's window and exit code.
# The sourcing script sets case_label and may define stop_hook, run at clean-up
# while the display still exists.

work=$(mktemp -d)
xvfb_pid=""
program_pid=""

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    if declare -F stop_hook >/dev/null; then stop_hook; fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$case_label]: $*" >&2
    [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
    exit 1
}

start_display() {
    exec 7<> "$work/display"
    Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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

# Prints the id of the start-up failure box: a top-level window captioned
# Zerbavin beside the 640x480 one.
box_window() {
    local box
    for _ in $(seq 100); do
        # A window that vanishes during the walk makes xwininfo fail: look again.
        box=$(xwininfo -root -tree 2>/dev/null | awk '/"Zerbavin"/ && !/640x480/ {print $1; exit}') || box=""
        [ -n "$box" ] && { echo "$box"; return 0; }
        kill -0 "$program_pid" 2>/dev/null || fail "ended before showing the box"
        sleep 0.1
    done
    fail "no message box appeared"
}

# Answers the start-up failure box and expects exit code 1.
expect_resource_failure() {
    local box
    box=$(box_window)
    grep -q 'Could not initialize game resources\.' "$work/stderr" || fail "box text not reported"
    kill -0 "$program_pid" 2>/dev/null || fail "ended before the box was answered"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --window "$box" Return 2>/dev/null || xdotool key Return
    wait_exit
    [ "$code" = 1 ] || fail "exit code $code after the box, expected 1"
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

# Ends the program without waiting for an exit code.
stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

focus() {
    xdotool mousemove 5 5
    xdotool windowfocus --sync "$1" 2>/dev/null || true
}
