#!/usr/bin/env bash
# Builds the page's "Your photo" into OUT/photo/: the photo tool's mapping code
# as a WebAssembly module of its own (zerbavin-photo-map.js + .wasm), the
# page's photo scripts, and MediaPipe Face Mesh's script, model and wasm files
# (mediapipe/), so that nothing is fetched from another site at run time.
#   scripts/web-photo.sh OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: web-photo.sh OUT}
photo=$out/photo
mediapipe=$root/platform/web/photo/node_modules/@mediapipe/face_mesh
if [ ! -f "$mediapipe/face_mesh.js" ]; then
    echo "web-photo.sh: $mediapipe is missing: run scripts/setup.sh" >&2
    exit 1
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$photo/mediapipe"

# The mapping files only: no file, window or library calls (the desktop tool's
# detector and image files stay out).
sources=()
for name in face_map face_map_c face_layout eye_tint photo_geometry triangulate; do
    sources+=("$root/tools/photo/$name.cpp")
done
if [ ! -f "$photo/zerbavin-photo-map.js" ] ||
   [ -n "$(find "$root/tools/photo" -name '*.h' -newer "$photo/zerbavin-photo-map.js")" ] ||
   [ -n "$(find "${sources[@]}" -newer "$photo/zerbavin-photo-map.js")" ]; then
    em++ -std=c++20 -O2 -I"$root" -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
        -Werror -ffp-contract=off "${sources[@]}" -o "$photo/zerbavin-photo-map.js" \
        -sMODULARIZE=1 -sEXPORT_NAME=ZerbavinPhotoMapModule -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 \
        -sEXPORTED_FUNCTIONS=_zerbavin_face_map,_zerbavin_face_check,_malloc,_free \
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString
fi

cp "$root"/platform/web/photo/*.js "$root"/platform/web/photo/photo.css \
   "$root"/platform/web/photo/finder.html "$photo/"
# Both builds of the finder: the browser picks the SIMD one where it can.
cp "$mediapipe"/face_mesh.js "$mediapipe"/face_mesh.binarypb "$mediapipe"/face_mesh_solution_* \
   "$mediapipe/README.md" "$photo/mediapipe/"
