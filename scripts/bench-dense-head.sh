#!/usr/bin/env bash
# The toy on a dense imported head against the shipped face: splits every
# triangle of the real head fixture tests/import/fixtures/cgal-head.off into
# 4^LEVELS (default 4: 747k triangles), writes it as binary PLY, imports it
# with the fixture's hand landmarks (thinned to the importer's default budget
# or the --max-triangles given) and
# runs scripts/bench-frame.sh with --imported on the result.
# Usage: scripts/bench-dense-head.sh [--levels N] [--max-triangles N] [bench-frame.sh options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
levels=4 budget=()
while [ $# -gt 0 ]; do
    case "$1" in
    --levels) levels=$2; shift 2 ;;
    --max-triangles) budget=(--max-triangles "$2"); shift 2 ;;
    *) break ;;
    esac
done

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZERBAVIN_BENCH=ON \
      -DZERBAVIN_TESTS=OFF >/dev/null
nice cmake --build "$build" --target zerbavin-import

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/tests/import/fixtures/cgal-head.off" "$work/dense.ply" "$levels" <<'PY'
import struct, sys
words = open(sys.argv[1]).read().split()
count, faces = int(words[1]), int(words[2])
at = 4
points = []
for _ in range(count):
    points.append(tuple(float(w) for w in words[at:at + 3]))
    at += 3
triangles = []
for _ in range(faces):
    n = int(words[at])
    corners = [int(w) for w in words[at + 1:at + 1 + n]]
    at += 1 + n
    triangles += [(corners[0], corners[k], corners[k + 1]) for k in range(1, n - 1)]
for _ in range(int(sys.argv[3])):
    middle = {}
    def mid(a, b):
        key = (min(a, b), max(a, b))
        if key not in middle:
            middle[key] = len(points)
            points.append(tuple((points[a][i] + points[b][i]) / 2 for i in range(3)))
        return middle[key]
    split = []
    for a, b, c in triangles:
        ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
        split += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
    triangles = split
with open(sys.argv[2], "wb") as out:
    out.write(("ply\nformat binary_little_endian 1.0\nelement vertex %d\nproperty float x\n"
               "property float y\nproperty float z\nelement face %d\n"
               "property list uchar int vertex_indices\nend_header\n" % (len(points), len(triangles))).encode())
    out.write(b"".join(struct.pack("<3f", *p) for p in points))
    out.write(b"".join(struct.pack("<B3i", 3, *t) for t in triangles))
print(f"dense head: {len(points)} points, {len(triangles)} triangles")
PY
start=$(date +%s.%N)
"$build/tools/zerbavin-import" "$work/dense.ply" --landmarks "$root/tests/import/fixtures/cgal-head.lm" \
    -o "$work/imported" --with-shipped-assets "${budget[@]}"
echo "import: $(echo "$(date +%s.%N) - $start" | bc) s"
bash "$root/scripts/bench-frame.sh" --imported "$work/imported" "$@"
