#!/usr/bin/env bash
# The real program under faults a user's machine sees: copies left by killed
# runs, read-only data folders, a pipe in place of an asset or an archive, a
# malformed model, a damaged archive, signals while the program runs or while
# the start-up failure box is up, a key held at start. Each on a
# virtual X screen of its own.
# Usage: faults.sh CASE   Environment: ZERBAVIN, DATA_DIR, PAK (the pak tool).
set -euo pipefail

case_name=$1
case_label=$case_name
source "$(dirname "$0")/harness.sh"

# Replaces the loose assets of the working copy with the two archives.
archives_only() {
    (cd "$work/run" &&
        "$PAK" create data/models.pak data/models/face.dat data/models/eye.dat >/dev/null &&
        "$PAK" create data/textures.pak data/textures/*.png data/textures/font_list.txt >/dev/null &&
        rm -f data/models/*.dat data/textures/*.png data/textures/font_list.txt)
}

# Copies of extracted assets anywhere below the given folders.
copies_in() { find "$@" -name '.zbx*' 2>/dev/null | wc -l; }

# The window shows (so every required asset loaded), then Escape ends it with 27.
expect_runs() {
    local id
    id=$(main_window)
    focus "$id"
    sleep 0.5
    xdotool key Escape
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
}

# True once none of the given processes is left running (waiting up to 5
# seconds); an ended one may stay a zombie until init collects it.
gone() {
    for _ in $(seq 50); do
        local alive=0 pid
        for pid in "$@"; do
            [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" =~ ^[^Z] ]] && alive=1
        done
        [ "$alive" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}

# The program's child processes: the box's helper among them while it shows.
children() { pgrep -P "$program_pid" || true; }

case "$case_name" in
leftover_copies)
    start_display
    prepare_run
    archives_only
    # A pile left by killed runs, and a loose file the archive must win over.
    for n in $(seq 0 999); do echo partial > "$work/run/data/models/.zbx$n.face.dat"; done
    echo "not a model" > "$work/run/data/models/face.dat"
    launch "$ZERBAVIN"
    expect_runs
    [ "$(copies_in "$work/run")" = 0 ] || fail "copies left: $(copies_in "$work/run")"
    [ "$(cat "$work/run/data/models/face.dat")" = "not a model" ] || fail "the loose file changed"
    ;;
read_only | read_only_beside_loose)
    start_display
    prepare_run
    archives_only
    if [ "$case_name" = read_only_beside_loose ]; then
        # Loose files that would fail: only the archives' entries can serve.
        echo "not a model" > "$work/run/data/models/face.dat"
        echo "not an image" > "$work/run/data/textures/font.png"
    fi
    cp "$ZERBAVIN" "$work/run/zerbavin"
    mkdir "$work/tmp"
    chown nobody "$work/tmp"
    chmod -R a-w "$work/run/data"
    chmod a+rx "$work"
    before=$(cd "$work/run" && find data -type f -exec md5sum {} + | sort)
    (cd "$work/run" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env TMPDIR="$work/tmp" ./zerbavin 2> "$work/stderr") &
    program_pid=$!
    expect_runs
    [ "$(copies_in "$work/run" "$work/tmp")" = 0 ] || fail "copies left behind"
    [ "$(cd "$work/run" && find data -type f -exec md5sum {} + | sort)" = "$before" ] ||
        fail "the data folder changed"
    ;;
pipe_asset)
    start_display
    prepare_run
    rm "$work/run/data/models/face.dat"
    mkfifo "$work/run/data/models/face.dat"
    launch "$ZERBAVIN"
    expect_resource_failure
    grep -q 'data/models/face.dat: not a regular file' "$work/stderr" || fail "no reason given"
    ;;
pipe_archive)
    start_display
    prepare_run
    mkfifo "$work/run/data/models.pak"
    launch "$ZERBAVIN"
    expect_runs
    ;;
malformed_face)
    start_display
    prepare_run
    # The shipped face with one point's coordinates spoilt.
    sed -i '10s/.*/7 oops/' "$work/run/data/models/face.dat"
    launch "$ZERBAVIN"
    expect_resource_failure
    grep -q 'data/models/face.dat: refused as malformed at line 10' "$work/stderr" ||
        fail "no line number given"
    ;;
damaged_archive)
    # The face's entry cut short at the archive's end: refused as damage, with
    # no copy made, and the start-up box.
    start_display
    prepare_run
    (cd "$work/run" &&
        "$PAK" create data/models.pak data/models/eye.dat data/models/face.dat >/dev/null &&
        rm data/models/*.dat && truncate -s -100 data/models.pak)
    mkdir "$work/tmp"
    launch env TMPDIR="$work/tmp" "$ZERBAVIN"
    expect_resource_failure
    grep -q '^zerbavin: data/models/face.dat: damaged archive: entry data/models/face.dat runs past the end of data/models.pak$' \
        "$work/stderr" || fail "the damage is not named"
    [ "$(copies_in "$work/run" "$work/tmp")" = 0 ] || fail "a copy was written"
    ;;
running_sigterm | running_sighup)
    # A termination request or the terminal's hangup ends a running program
    # like closing its window.
    start_display
    prepare_run
    launch "$ZERBAVIN"
    main_window >/dev/null
    sleep 0.5
    signal=${case_name#running_sig}
    kill "-${signal^^}" "$program_pid"
    wait_exit
    [ "$code" = 0 ] || fail "exit code $code after SIG${signal^^}, expected 0"
    ;;
key_held_at_start)
    # Escape still down when the program starts (it was started with it) is
    # no press: the program runs until Escape is pressed again.
    start_display
    prepare_run
    xdotool keydown Escape
    launch "$ZERBAVIN"
    id=$(main_window)
    focus "$id"
    sleep 1.5
    kill -0 "$program_pid" 2>/dev/null || { xdotool keyup Escape; fail "ended on the held key"; }
    xdotool keyup Escape
    sleep 0.3
    kill -0 "$program_pid" 2>/dev/null || fail "ended on the release of the held key"
    xdotool key Escape
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
    ;;
box_sigterm | box_sigint | box_sighup | box_sigkill)
    start_display
    prepare_run models/face.dat
    launch "$ZERBAVIN"
    box_window >/dev/null
    helpers=$(children)
    [ -n "$helpers" ] || fail "no box helper found"
    signal=${case_name#box_sig}
    kill "-${signal^^}" "$program_pid"
    if [ "$signal" = kill ]; then
        wait "$program_pid" 2>/dev/null || true
        program_pid=""
    else
        wait_exit
        [ "$code" = 1 ] || fail "exit code $code after a termination request, expected 1"
    fi
    gone $helpers || fail "the box helper outlived the program"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok [$case_name]"
