#!/usr/bin/env bash
# Puts the page's "Your photo" into a built page, in SITE/photo/: the photo
# tool's mapping code as a WebAssembly module of its own
# (zerbavin-photo-map.js + .wasm, built once into OBJ), the page's photo
# scripts, and MediaPipe Face Mesh's script, model and wasm files
# (mediapipe/), so that nothing is fetched from another site at run time.
# Each file also gzipped beside itself, as the rest of the page.
#   scripts/web-photo.sh OBJ SITE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
obj=${1:?usage: web-photo.sh OBJ SITE}
photo=${2:?usage: web-photo.sh OBJ SITE}/photo
mediapipe=$root/platform/web/photo/node_modules/@mediapipe/face_mesh
if [ ! -f "$mediapipe/face_mesh.js" ]; then
    echo "web-photo.sh: $mediapipe is missing: run scripts/setup.sh" >&2
    exit 1
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The mapping sources as the desktop build lists them (the detector and image
# files stay out: they need dlib and files).
mapfile -t sources < <(sed -n '/add_library(zerbavin_face_map/,/)/s|.*{CMAKE_CURRENT_LIST_DIR}/\(.*\.cpp\)|\1|p' \
                       "$root/tools/photo/photo.cmake")
if [ ${#sources[@]} = 0 ]; then
    echo "web-photo.sh: no zerbavin_face_map sources in tools/photo/photo.cmake" >&2
    exit 1
fi
module=$obj/zerbavin-photo-map.js
mkdir -p "$obj"
if [ ! -f "$module" ] || [ "$0" -nt "$module" ] ||
   [ -n "$(find "$root/tools/photo" \( -name '*.h' -o -name '*.cpp' -o -name '*.cmake' \) -newer "$module")" ]; then
    em++ -std=c++20 -O2 -I"$root" -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
        -Werror -ffp-contract=off "${sources[@]/#/$root/tools/photo/}" -o "$module" \
        -sMODULARIZE=1 -sEXPORT_NAME=ZerbavinPhotoMapModule -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 \
        -sEXPORTED_FUNCTIONS=_zerbavin_face_map,_zerbavin_face_check,_malloc,_free \
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString
fi

rm -rf "$photo"
mkdir -p "$photo/mediapipe"
cp "$module" "${module%.js}.wasm" "$root"/platform/web/photo/*.js "$root"/platform/web/photo/*.css \
   "$root"/platform/web/photo/*.html "$photo/"
# Both builds of the finder: the browser picks the SIMD one where it can. The
# package's own file names its licence (Apache-2.0).
cp "$mediapipe"/face_mesh.js "$mediapipe"/face_mesh.binarypb "$mediapipe"/face_mesh_solution_* \
   "$mediapipe"/package.json "$mediapipe"/README.md "$photo/mediapipe/"
gzip -9 -n -k "$photo"/*.* "$photo"/mediapipe/*
