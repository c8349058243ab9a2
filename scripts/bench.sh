#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/), runs each one and prints the
# ratio ours / yardstick against its target, then zerbavin-photo's time for a
# 12-megapixel photo (scripts/bench-photo.sh).
# Usage: scripts/bench.sh [extra Google Benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZERBAVIN_BENCH=ON \
      -DZERBAVIN_TESTS=OFF >/dev/null
nice cmake --build "$build" --target bench_assets bench_draw zerbavin-import assimp_read_floor

# Repetitions of all benchmarks are interleaved at random, so a burst of
# other work on the machine hits ours and its yardstick alike.
flags=(--benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_out_format=json "$@")
"$build/bench/bench_assets" "${flags[@]}" --benchmark_out="$build/bench_assets.json"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/bench/bench_draw" "${flags[@]}" --benchmark_out="$build/bench_draw.json"

# Importing a dense OBJ (a 655,514-point sphere) against Assimp alone reading
# it: whole runs, alternated, median of 5 each.
sphere="$build/sphere"
[ -f "$sphere/sphere.obj" ] || python3 "$root/bench/sphere_obj.py" "$sphere"
python3 - "$build" "$sphere" >"$build/bench_import.json" <<'PY'
import json, statistics, subprocess, sys, time, shutil
build, sphere = sys.argv[1:]
out = f"{build}/import_out"
def run(command):
    shutil.rmtree(out, ignore_errors=True)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
ours, floor = [], []
for _ in range(5):
    ours.append(run([f"{build}/tools/zerbavin-import", f"{sphere}/sphere.obj",
                     "--landmarks", f"{sphere}/sphere.lm", "-o", out]))
    floor.append(run([f"{build}/bench/assimp_read_floor", f"{sphere}/sphere.obj"]))
shutil.rmtree(out, ignore_errors=True)
print(json.dumps({"ours": statistics.median(ours), "floor": statistics.median(floor)}))
PY

status=0
python3 - "$build/bench_assets.json" "$build/bench_draw.json" "$build/bench_import.json" <<'PY' || status=1
import json, sys

medians = {}
for path in sys.argv[1:3]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"].removesuffix("/real_time")] = b
# ours, yardstick, target ratio (None: for information only)
pairs = [
    ("BM_Model_Load_V05", "BM_TinyObj_Load_Shared", 0.5),
    ("BM_Model_Load_V03", "BM_TinyObj_Load_Shared", None),
    ("BM_Model_Load_V05", "BM_TinyObj_Load_Per_Corner", None),
    ("BM_Model_Rotate_Y", "BM_Plain_Turn_Loop", 1.2),
    ("BM_Model_Rotate_Y_With_Triangles", "BM_Plain_Turn_Loop", None),
    ("BM_Pak_Extract_64MiB", "BM_Plain_Copy_64MiB", 2.0),
    ("BM_Face_Model_Draw", "BM_Face_Plain_Immediate", None),
]
# The verdict uses wall-clock medians; the CPU-time ratio is shown beside it
# because it is less disturbed by other processes on a shared machine.
print()
print(f"{'ours':<34} {'median':>10}  {'yardstick':<28} {'median':>10}  {'wall':>5} {'cpu':>5}  target")
missed = 0
for ours, yard, target in pairs:
    if ours not in medians or yard not in medians:
        continue
    o, y = medians[ours], medians[yard]
    unit = o["time_unit"]
    ratio = o["real_time"] / y["real_time"]
    cpu_ratio = o["cpu_time"] / y["cpu_time"]
    verdict = "(information)"
    if target is not None:
        verdict = f"<= {target}: {'holds' if ratio <= target else 'MISSED'}"
        missed += ratio > target
    print(f"{ours:<34} {o['real_time']:>7.2f} {unit:<2}  {yard:<28} {y['real_time']:>7.2f} {unit:<2}"
          f"  {ratio:>5.2f} {cpu_ratio:>5.2f}  {verdict}")
imported = json.load(open(sys.argv[3]))
ratio = imported["ours"] / imported["floor"]
missed += ratio > 3.0
print(f"{'zerbavin-import 655k-point OBJ':<34} {imported['ours']:>7.2f} s   "
      f"{'assimp_read_floor':<28} {imported['floor']:>7.2f} s   {ratio:>5.2f}    -   "
      f"<= 3.0: {'holds' if ratio <= 3.0 else 'MISSED'}")
for name in ("BM_Face_Model_Draw", "BM_Scene_Frame"):
    if name in medians:
        print(f"{name}: {medians[name]['frames_per_s']:.0f} frames/s")
sys.exit(1 if missed else 0)
PY

# zerbavin-photo's time from a 12-megapixel photo to its folder, where dlib is
# installed (the tool is built only then).
if [ -d /usr/include/dlib ]; then
    "$root/scripts/bench-photo.sh" "$build" || status=1
fi
exit $status
