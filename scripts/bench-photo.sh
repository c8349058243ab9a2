#!/usr/bin/env bash
# Times zerbavin-photo from a 12-megapixel JPEG to a finished output folder
# (decoding, scaling down, face search, landmark model, mapping, writing) and
# prints the median of several runs against the 2 s target.
# Usage: scripts/bench-photo.sh [BUILD_DIR [RUNS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-5}
if [ ! -d "$build" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZERBAVIN_TESTS=OFF >/dev/null
fi
nice cmake --build "$build" --target zerbavin-photo >/dev/null
tool="$build/tools/zerbavin-photo"
[ -x "$tool" ] || { echo "bench-photo: zerbavin-photo was not built (needs libdlib-dev)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 4000 x 3000: the test portrait scaled up twelvefold on a plain background.
convert "$root/tests/photo/astronaut_face.jpg" -resize 1200% -background '#8a8f96' -gravity center \
        -extent 4000x3000 -quality 90 "$work/photo.jpg"

times=()
for run in $(seq "$runs"); do
    start=$(date +%s%N)
    "$tool" "$work/photo.jpg" -o "$work/out$run" >/dev/null
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000000 ))")
done
python3 - "${times[@]}" <<'PY'
import statistics, sys
ms = sorted(int(t) for t in sys.argv[1:])
median = statistics.median(ms) / 1000.0
print(f"zerbavin-photo, 12 MP JPEG to folder: median {median:.2f} s over {len(ms)} runs "
      f"(fastest {ms[0] / 1000:.2f} s); target <= 2 s: {'holds' if median <= 2.0 else 'MISSED'}")
sys.exit(0 if median <= 2.0 else 1)
PY
