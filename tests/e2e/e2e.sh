#!/usr/bin/env bash
# End-to-end checks of the real program, each on a virtual X screen of its own
# (1024x768), driven with xdotool and judged from screenshots.
# Usage: e2e.sh CASE   Environment: ZERBAVIN (program), DATA_DIR (assets),
# X_CLOSE (close-request helper), OUT_DIR (where screenshots are kept),
# IMPORTER (zerbavin-import, for the import case), PHOTO_TOOL, FACE_PROBE,
# PHOTO, NEUTRAL_PHOTO and PREDICTOR (zerbavin-photo, the dlib check and their
# inputs, for the photo cases).
set -euo pipefail

case_name=$1
case_label=$case_name
source "$(dirname "$0")/harness.sh"
out="${OUT_DIR:-$work}/$case_name"
mkdir -p "$out"

start_program() {
    prepare_run "$@"
    launch "$ZERBAVIN"
}

# Screenshot of the window's client area.
shot() {
    local window=$1 file=$2
    sleep 0.4
    import -window root -crop 640x480+192+129 +repage "$file"
}

pixels() { python3 "$(dirname "$0")/pixels.py" "$@"; }

# Holds a key for a moment.
hold() {
    xdotool keydown "$1"
    sleep "${2:-0.5}"
    xdotool keyup "$1"
}

# Fails unless point "x y" lies inside box "x0 y0 x1 y1", widened by a margin.
expect_inside() {
    local point=($1) box=($2) margin=${3:-12}
    [ "${box[0]}" != none ] || fail "$4: nothing changed"
    (( point[0] >= box[0] - margin && point[0] <= box[2] + margin &&
       point[1] >= box[1] - margin && point[1] <= box[3] + margin )) ||
        fail "$4: change at ${box[*]} does not hold ${point[*]}"
}

# Holds each face key in turn and expects the change on screen to hold the
# projected start-up position of the vertex the key pulls in FACE_FILE.
expect_keys_pull() {
    local face_file=$1 pair
    for pair in "a 42" "z 42" "s 43" "x 43" "c 38" "d 38" "f 10" "v 10" "g 16" "b 16"; do
        set -- $pair
        shot "$id" "$out/before_$1.png"
        hold "$1" 0.7
        shot "$id" "$out/after_$1.png"
        expect_inside "$(pixels project "$face_file" "$2")" \
            "$(pixels box "$out/before_$1.png" "$out/after_$1.png")" 24 "key $1"
    done
    for pair in "c 83" "f 58" "g 63"; do
        set -- $pair
        expect_inside "$(pixels project "$face_file" "$2")" \
            "$(pixels box "$out/before_$1.png" "$out/after_$1.png")" 24 "key $1"
    done
}

# Puts PHOTO on the face, starts the toy on it (sets $id) and expects dlib to
# find one face in the first frame with its eye centres within 6 px of the
# toy's eyes and its mouth corners within MOUTH_LIMIT px of where vertices 38
# and 83 show.
expect_photo_face() {
    local photo=$1 mouth_limit=$2 face
    "$PHOTO_TOOL" "$photo" -o "$work/photo" > "$out/photo.txt" 2>&1 || fail "photo: $(cat "$out/photo.txt")"
    start_display
    DATA_DIR="$work/photo/data" start_program
    id=$(main_window)
    focus "$id"
    sleep 1
    shot "$id" "$out/first.png"
    face="$work/photo/data/models/face.dat"
    # Left and right as seen on the screen: the model's +x side shows on the left.
    "$FACE_PROBE" "$out/first.png" "$PREDICTOR" 6 "$mouth_limit" $(pixels point 2.6 2.5 6.0) \
        $(pixels point -2.6 2.5 6.0) $(pixels project "$face" 38) $(pixels project "$face" 83) \
        > "$out/probe.txt" 2>&1 || fail "the detector's face is not the toy's: $(cat "$out/probe.txt")"
}

# Starts the program, waits for its first frames and focuses it; sets $id.
start_running() {
    start_display
    start_program "$@"
    id=$(main_window)
    focus "$id"
    sleep 1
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
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape, expected 27"
    ;;
close)
    start_display
    start_program
    id=$(main_window)
    sleep 0.5
    "$X_CLOSE" "$id"
    wait_exit
    [ "$code" = 0 ] || fail "exit code $code after a close request, expected 0"
    ;;
first_frame)
    start_running
    shot "$id" "$out/first.png"
    face=($(pixels lit "$out/first.png" 440))
    [ "${face[0]}" != none ] || fail "the picture is black"
    (( face[2] - face[0] > 100 && face[3] - face[1] > 200 )) || fail "no face: lit area ${face[*]}"
    for eye in "293 214" "347 214"; do
        e=($eye)
        [ "$(pixels count "$out/first.png" $((e[0] - 15)) $((e[1] - 15)) 30 30 white)" -gt 15 ] ||
            fail "no eye at $eye"
    done
    [ "$(pixels count "$out/first.png" 0 450 200 30 yellow)" -gt 60 ] || fail "no caption at the left"
    [ "$(pixels count "$out/first.png" 400 450 240 30 yellow)" -gt 60 ] || fail "no caption at the right"
    [ "$(pixels count "$out/first.png" 200 450 200 30 yellow)" -lt 10 ] || fail "caption in the middle"
    ;;
face_keys)
    start_running
    expect_keys_pull "$DATA_DIR/models/face.dat"
    ;;
import_round_trip)
    # The shipped face, exported with its points shuffled and imported back.
    python3 "$(dirname "$0")/../import/obj_export.py" "$DATA_DIR" "$work/source"
    "$IMPORTER" "$work/source/head.obj" --landmarks "$work/source/head.lm" -o "$work/imported" \
        --with-shipped-assets="$DATA_DIR" > "$out/import.txt" 2>&1 || fail "import: $(cat "$out/import.txt")"
    start_running
    shot "$id" "$out/shipped.png"
    stop_program
    DATA_DIR="$work/imported/data" start_program
    id=$(main_window)
    focus "$id"
    sleep 1
    shot "$id" "$out/imported.png"
    # Rounding in the placement may move an edge pixel here and there: at most
    # 0.5% of the window may differ.
    differing=$(pixels differ "$out/shipped.png" "$out/imported.png")
    (( differing <= 1536 )) || fail "first frame differs from the shipped one in $differing pixels"
    for handle in 42 43 38 83 10 58 16 63; do
        [ "$(pixels project "$work/imported/data/models/face.dat" $handle)" = \
          "$(pixels project "$DATA_DIR/models/face.dat" $handle)" ] || fail "vertex $handle moved"
    done
    expect_keys_pull "$work/imported/data/models/face.dat"
    ;;
photo_round_trip)
    # A real photo on the face: dlib finds one face in the first frame, its
    # eyes within 6 px of the toy's eyes and its mouth corners near vertices
    # 38 and 83. The photo's corners are mapped exactly onto those vertices,
    # but her grin is wider than the toy's mouth and its corners sit almost
    # level with the nose; squeezed across and stretched down onto the toy's
    # mouth, dlib reads them 7 to 12 px high, on the smile's creases (on the
    # flat texture too, so not the drawing). 16 px still catches a mouth on
    # the wrong feature; the neutral case below holds the usual 6 px.
    expect_photo_face "$PHOTO" 16
    expect_keys_pull "$work/photo/data/models/face.dat"
    ;;
photo_neutral)
    # A face without a smile (the mouth half open, as in speech): no smile
    # creases draw dlib's mouth corners up, so they hold to 6 px like the eyes.
    expect_photo_face "$NEUTRAL_PHOTO" 6
    ;;
eyes)
    start_running
    for key in Left Right Up Down; do
        shot "$id" "$out/before_$key.png"
        hold "$key" 0.4
        shot "$id" "$out/after_$key.png"
        changed=$(pixels box "$out/before_$key.png" "$out/after_$key.png")
        expect_inside "293 214" "$changed" 16 "$key"
        expect_inside "347 214" "$changed" 16 "$key"
        c=($changed)
        (( c[0] > 240 && c[2] < 400 && c[1] > 160 && c[3] < 270 )) ||
            fail "$key changed more than the eyes: $changed"
    done
    ;;
zoom)
    start_running
    shot "$id" "$out/start.png"
    start=($(pixels lit "$out/start.png" 440))
    hold KP_Add 1.0
    shot "$id" "$out/near.png"
    near=($(pixels lit "$out/near.png" 440))
    hold KP_Add 1.0
    shot "$id" "$out/nearest.png"
    [ "$(pixels box "$out/near.png" "$out/nearest.png")" = none ] || fail "zoomed past the near bound"
    (( near[2] - near[0] > start[2] - start[0] + 100 )) || fail "plus did not zoom in: ${start[*]} -> ${near[*]}"
    hold KP_Subtract 1.5
    shot "$id" "$out/far.png"
    far=($(pixels lit "$out/far.png" 440))
    hold KP_Subtract 1.0
    shot "$id" "$out/farthest.png"
    [ "$(pixels box "$out/far.png" "$out/farthest.png")" = none ] || fail "zoomed past the far bound"
    (( far[2] - far[0] < (start[2] - start[0]) * 2 / 3 )) || fail "minus did not zoom out: ${far[*]}"
    ;;
drag)
    start_running
    xdotool mousemove 400 350
    sleep 0.3
    shot "$id" "$out/start.png"
    for step in $(seq 8); do xdotool mousemove_relative -- 10 0; sleep 0.05; done
    shot "$id" "$out/moved.png"
    [ "$(pixels box "$out/start.png" "$out/moved.png")" = none ] || fail "moving without the button turned the head"
    xdotool mousedown 1
    for step in $(seq 8); do xdotool mousemove_relative -- 10 4; sleep 0.05; done
    xdotool mouseup 1
    shot "$id" "$out/dragged.png"
    [ "$(pixels box "$out/moved.png" "$out/dragged.png")" != none ] || fail "dragging did not turn the head"
    xdotool key Escape
    wait_exit
    [ "$code" = 27 ] || fail "exit code $code after Escape"
    ;;
no_display)
    # No X display and no Wayland socket: the program must not run unseen.
    prepare_run
    mkdir -m 700 "$work/runtime"
    launch env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER \
        XDG_RUNTIME_DIR="$work/runtime" "$ZERBAVIN"
    wait_exit
    [ "$code" = 1 ] || fail "exit code $code without a display, expected 1"
    grep -q 'Could not create window' "$work/stderr" || fail "window failure not reported"
    [ "$(grep -c 'cannot open a display' "$work/stderr")" = 1 ] || fail "the reason is not given once"
    [ "$(ls -A "$work/run")" = data ] || fail "left behind: $(ls -A "$work/run")"
    ;;
missing_face | missing_font | missing_glyphs)
    start_display
    declare -A files=([missing_face]=models/face.dat [missing_font]=textures/font.png
                      [missing_glyphs]=textures/font_list.txt)
    start_program "${files[$case_name]}"
    expect_resource_failure
    grep -q "^zerbavin: data/${files[$case_name]}: missing\$" "$work/stderr" ||
        fail "the missing asset is not named"
    ;;
missing_face_image)
    # The face's image gone: it is named, the face is drawn plain white (not in
    # the font's glyphs), and everything else is the shipped first frame.
    start_running textures/face.png
    shot "$id" "$out/plain_face.png"
    grep -q '^zerbavin: data/textures/face.png: missing; the face is drawn without this image$' \
        "$work/stderr" || fail "the missing image is not named"
    reference="$(dirname "$0")/../../docs/screenshot.png"
    face=($(pixels lit "$reference" 440))
    changed=($(pixels box "$reference" "$out/plain_face.png"))
    [ "${changed[0]}" != none ] || fail "the face looks as with its image"
    (( changed[0] >= face[0] && changed[1] >= face[1] && changed[2] <= face[2] && changed[3] <= face[3] )) ||
        fail "more than the face differs from the shipped frame: ${changed[*]} (face ${face[*]})"
    not_white=$(pixels changed_not "$reference" "$out/plain_face.png" white)
    (( not_white <= 50 )) || fail "$not_white changed pixels of the face are not plain white"
    ;;
missing_eye)
    start_running
    shot "$id" "$out/full.png"
    stop_program
    start_program models/eye.dat
    id=$(main_window)
    focus "$id"
    sleep 1
    shot "$id" "$out/no_eyes.png"
    changed=($(pixels box "$out/full.png" "$out/no_eyes.png"))
    [ "${changed[0]}" != none ] || fail "the eyes made no difference"
    (( changed[0] > 240 && changed[2] < 400 && changed[3] < 270 )) || fail "more than the eyes differ: ${changed[*]}"
    face=($(pixels lit "$out/no_eyes.png" 440))
    (( face[2] - face[0] > 100 )) || fail "no face without the eyes"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok [$case_name]"
