#!/usr/bin/env bash
# Builds the toy for browsers with Emscripten into build-web/: index.html,
# zerbavin.js and zerbavin.wasm (the program), zerbavin-data.js and
# zerbavin.data (data/, preloaded into the in-memory file system).
#   scripts/web.sh           build
#   scripts/web.sh serve     build, then serve build-web/ on 127.0.0.1 (PORT, default 8080)
#   scripts/web.sh package ROOT OUT
#                            build, then put in OUT a copy of the page whose data/ is ROOT/data
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}

# The Debian packages only: the test driver is not needed to build or serve.
ZERBAVIN_WEB_TESTS=0 bash "$root/scripts/setup.sh"
# Debian's emcc runs on a node that does not search Debian's module folder (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emscripten_root=$(em-config EMSCRIPTEN_ROOT)

flags=(-std=c++20 -O2 -I"$root" -isystem /usr/include/stb -include platform/web/web_compat.h
       -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
       -ffp-contract=off)
link=(-sUSE_GLFW=3 -sLEGACY_GL_EMULATION=1 -sASYNCIFY -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
      -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)

mkdir -p "$out/obj"
# A source is compiled again when it is newer than its object or when any header is.
newest_header=$(find "$root/app" "$root/engine" "$root/platform" -name '*.h' -printf '%T@\n' |
                sort -n | tail -1)
objects=()
compiling=()
for source in "$root"/app/*.cpp "$root"/engine/*/*.cpp "$root"/platform/web/*.cpp "$root"/platform/posix/*.cpp; do
    object="$out/obj/$(realpath --relative-to="$root" "$source" | tr / _).o"
    objects+=("$object")
    if [ -f "$object" ] && [ "$object" -nt "$source" ] &&
       [ "$(stat -c %Y "$object")" -gt "${newest_header%.*}" ]; then
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
    em++ "${flags[@]}" -c "$source" -o "$object" &
    compiling+=($!)
done
for job in "${compiling[@]}"; do wait "$job"; done  # stops here when one failed
relink=0
for object in "${objects[@]}"; do
    [ "$object" -nt "$out/zerbavin.js" ] && relink=1
done
if [ ! -f "$out/zerbavin.js" ] || [ $relink = 1 ]; then
    em++ -O2 "${link[@]}" "${objects[@]}" -o "$out/zerbavin.js"
fi

# data/ as its own package, so a page can be given other data with the same program.
package_data() {  # DIRECTORY-HOLDING-data OUTPUT-DIRECTORY
    # It reminds on stderr of -sFORCE_FILESYSTEM, which the link above has.
    (cd "$1" && python3 "$emscripten_root/tools/file_packager.py" "$2/zerbavin.data" \
        --preload data --js-output="$2/zerbavin-data.js" 2>&1 >/dev/null |
        { grep -v 'FORCE_FILESYSTEM' >&2 || true; })
}
package_data "$root" "$out"
cp "$root/platform/web/index.html" "$out/index.html"
bash "$root/scripts/web-photo.sh" "$out"
echo "Built $out (index.html, zerbavin.js, zerbavin.wasm, zerbavin-data.js, zerbavin.data, photo/)"

if [ "${1:-}" = package ]; then
    source_root=$(cd "$2" && pwd)
    mkdir -p "$3"
    target=$(cd "$3" && pwd)
    package_data "$source_root" "$target"
    cp "$out/index.html" "$out/zerbavin.js" "$out/zerbavin.wasm" "$target/"
    cp -r "$out/photo" "$target/"
    echo "Packaged $target with the data/ of $2"
fi

if [ "${1:-}" = serve ]; then
    port=${PORT:-8080}
    echo "Serving the toy at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
