#!/usr/bin/env bash
# Builds the toy for browsers with Emscripten. build-web/site/ is the page, ready
# for any static host: index.html with its style and scripts, zerbavin.js and
# zerbavin.wasm (the program), zerbavin.data (data/, written into the in-memory
# file system before the program starts), photo/ (the page's "Your photo",
# scripts/web-photo.sh), each also gzipped beside itself.
# build-web/obj/ holds the objects and the link's output.
#   scripts/web.sh           build
#   scripts/web.sh serve     build, then serve build-web/site/ on 127.0.0.1 (PORT, default 8080)
#   scripts/web.sh package ROOT OUT
#                            build, then put in OUT a copy of the page whose data/ is ROOT/data
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}

# The Debian packages only: the test driver is not needed to build or serve.
ZERBAVIN_WEB_TESTS=0 bash "$root/scripts/setup.sh"
# Debian's emcc runs on a node that does not search Debian's module folder (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The globals are built inside WinMain, where the program may give the browser its turns.
flags=(-std=c++20 -O2 -I"$root" -isystem /usr/include/stb -include platform/web/web_compat.h
       -DZERBAVIN_GLOBALS_AT_ENTRY
       -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
       -ffp-contract=off)
# One factory (createZerbavin) makes a fresh program for every start of the page.
link=(-sUSE_GLFW=3 -sLEGACY_GL_EMULATION=1 -sASYNCIFY -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
      -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createZerbavin
      -sEXPORTED_RUNTIME_METHODS=FS)
program=$out/obj/zerbavin.js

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
for object in "${objects[@]}" "$0"; do
    [ "$object" -nt "$program" ] && relink=1
done
if [ ! -f "$program" ] || [ $relink = 1 ]; then
    em++ -O2 "${link[@]}" "${objects[@]}" -o "$program"
fi

# The page in a folder of its own: the page's files, the program, data/ packed
# as one download, and a gzipped copy of each for servers that send those.
write_site() {  # DIRECTORY-HOLDING-data OUTPUT-DIRECTORY
    mkdir -p "$2"
    rm -f "$2"/*.gz
    cp "$root"/platform/web/page/* "$program" "${program%.js}.wasm" "$2/"
    python3 "$root/scripts/web_site.py" "$1" "$2"
    # Files only: photo/ is gzipped by its own script.
    find "$2" -maxdepth 1 -type f ! -name '*.gz' -exec gzip -9 -n -k {} +
    bash "$root/scripts/web-photo.sh" "$out/obj/photo" "$2"
}
rm -rf "$out/site"
write_site "$root" "$out/site"
echo "Built $out/site ($(cd "$out/site" && ls | grep -v '\.gz$' | tr '\n' ' '| sed 's/ $//'), each also .gz)"

if [ "${1:-}" = package ]; then
    source_root=$(cd "$2" && pwd)
    mkdir -p "$3"
    target=$(cd "$3" && pwd)
    write_site "$source_root" "$target"
    echo "Packaged $target with the data/ of $2"
fi

if [ "${1:-}" = serve ]; then
    port=${PORT:-8080}
    echo "Serving the toy at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec node "$root/scripts/web_server.mjs" "$out/site" "$port"
fi
