#!/usr/bin/env bash
# The toy's frame rate against a bare immediate-mode floor that draws the same
# picture (bench/frame_floor.cpp), under Xvfb. Runs them alternately, counting
# presented frames from outside with bench/frame_counter.c, and prints the
# medians of both rates and their ratio, with start-up time and resident memory.
# Usage: scripts/bench-frame.sh [--pairs N] [--seconds S] [--warmup S] [--retained]
#                               [--imported DIR]
#   --pairs N    toy/floor pairs, at least 5 (default 5)
#   --seconds S  counted seconds per run (default 5)
#   --warmup S   uncounted seconds after the first frame (default 1)
#   --retained   also time the floor drawing from a display list, for context
#   --imported DIR  also run the toy from DIR (an import's output folder) and
#                give its frame rate against the shipped face's, and how long
#                it takes to quit after Escape
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
pairs=5 seconds=5 warmup=1 retained=0 imported=""
while [ $# -gt 0 ]; do
    case "$1" in
    --pairs) pairs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --retained) retained=1; shift ;;
    --imported) imported=$(cd "$2" && pwd); shift 2 ;;
    *) echo "bench-frame.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$pairs" -ge 5 ] || { echo "bench-frame.sh: at least 5 pairs" >&2; exit 2; }

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZERBAVIN_BENCH=ON \
      -DZERBAVIN_TESTS=OFF >/dev/null
nice cmake --build "$build" --target zerbavin frame_floor frame_counter

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
exec 7<> "$work/display"
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
number=""
for _ in $(seq 100); do
    number=$(head -n1 "$work/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.1
done
[ -n "$number" ] || { echo "bench-frame.sh: Xvfb did not start" >&2; exit 1; }

DISPLAY=":$number" python3 - "$root" "$build" "$work" "$pairs" "$seconds" "$warmup" "$retained" "$imported" <<'PY'
import os, statistics, subprocess, sys, time

root, build, work = sys.argv[1:4]
pairs, seconds, warmup, retained = int(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6]), sys.argv[7] == "1"
imported = sys.argv[8]
limit = seconds + warmup + 60  # start-up includes the toy's 1-2 s timer calibration
programs = {
    "toy": [f"{build}/zerbavin"],
    "floor": [f"{build}/bench/frame_floor", str(limit)],
}
if retained:
    programs["retained"] = [f"{build}/bench/frame_floor", str(limit), "--retained"]
folders = {"imported": imported} if imported else {}
if imported:
    programs["imported"] = [f"{build}/zerbavin"]

def run(name):
    out = os.path.join(work, "result")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, LD_PRELOAD=f"{build}/bench/libframe_counter.so", FRAME_COUNT_OUT=out,
               FRAME_COUNT_SECONDS=str(seconds), FRAME_COUNT_WARMUP=str(warmup))
    env["FRAME_COUNT_LAUNCH_NS"] = str(time.time_ns())
    try:
        subprocess.run(programs[name], cwd=folders.get(name, root), env=env, timeout=limit,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        pass
    if not os.path.exists(out):
        sys.exit(f"bench-frame.sh: {name} presented no counted frames")
    fields = dict(item.split("=") for item in open(out).read().split())
    return {key: float(value) for key, value in fields.items()}

results = {name: [] for name in programs}
for pair in range(pairs):
    # Alternate which one goes first, so a slow stretch of the machine does
    # not always land on the same program.
    order = list(programs) if pair % 2 == 0 else list(reversed(programs))
    for name in order:
        r = run(name)
        results[name].append(r)
        print(f"pair {pair + 1} {name:<8} {r['fps']:8.1f} frames/s {r['cpu_ms_per_frame']:6.2f} CPU ms/frame  start-up {r['startup_ms']:7.1f} ms"
              f"  (calibration {r['spin_ms']:7.1f} ms)  resident {r['hwm_kib'] / 1024:6.1f} MiB", flush=True)

def median(name, key):
    return statistics.median(r[key] for r in results[name])

toy_fps, floor_fps = median("toy", "fps"), median("floor", "fps")
pair_ratios = [t["fps"] / f["fps"] for t, f in zip(results["toy"], results["floor"])]
print()
print(f"frames/s (medians of {pairs}): toy {toy_fps:.1f}, floor {floor_fps:.1f}, "
      f"ratio {toy_fps / floor_fps:.3f} (median of pair ratios {statistics.median(pair_ratios):.3f}; target >= 0.97)")
toy_cpu, floor_cpu = median("toy", "cpu_ms_per_frame"), median("floor", "cpu_ms_per_frame")
print(f"CPU per frame (all threads; steadier on a busy machine): toy {toy_cpu:.3f} ms, floor {floor_cpu:.3f} ms, "
      f"floor / toy {floor_cpu / toy_cpu:.3f}")
if retained:
    r = median("retained", "fps")
    print(f"retained-mode floor: {r:.1f} frames/s; toy / retained {toy_fps / r:.3f}")
# Other work on the machine only ever adds to a start-up, so the shortest of
# the runs is shown beside the median.
toy_rests = [r["startup_ms"] - r["spin_ms"] for r in results["toy"]]
floor_starts = [r["startup_ms"] for r in results["floor"]]
toy_rest, floor_start = statistics.median(toy_rests), statistics.median(floor_starts)
print(f"start-up to the first frame: toy {median('toy', 'startup_ms'):.1f} ms = calibration "
      f"{median('toy', 'spin_ms'):.1f} ms + rest {toy_rest:.1f} ms; floor {floor_start:.1f} ms; "
      f"rest / floor {toy_rest / floor_start:.2f} (target <= 1.2)")
print(f"  shortest runs: toy rest {min(toy_rests):.1f} ms, floor {min(floor_starts):.1f} ms, "
      f"ratio {min(toy_rests) / min(floor_starts):.2f}")
if imported:
    imported_fps = median("imported", "fps")
    print(f"imported head in {imported}: {imported_fps:.1f} frames/s, imported / shipped face "
          f"{imported_fps / toy_fps:.3f} (target >= 0.9); CPU per frame "
          f"{median('imported', 'cpu_ms_per_frame'):.3f} ms")
    # Escape: the time from the key to the program's exit, once it is drawing.
    quits = []
    for _ in range(3):
        toy = subprocess.Popen(programs["imported"], cwd=imported, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        window = ""
        for _ in range(300):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zerbavin$"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                window = found[0]
                break
            time.sleep(0.1)
        time.sleep(3.0)  # past the timer calibration, drawing frames
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
        start = time.monotonic()
        subprocess.run(["xdotool", "key", "Escape"], capture_output=True)
        try:
            toy.wait(timeout=60)
            quits.append(time.monotonic() - start)
        except subprocess.TimeoutExpired:
            toy.kill()
            toy.wait()
            quits.append(float("inf"))
    print(f"Escape to exit on the imported head: {', '.join(f'{q * 1000:.0f} ms' for q in quits)}")
toy_mem, floor_mem = median("toy", "hwm_kib"), median("floor", "hwm_kib")
print(f"peak resident memory: toy {toy_mem / 1024:.1f} MiB, floor {floor_mem / 1024:.1f} MiB, "
      f"ratio {toy_mem / floor_mem:.2f} (target <= 1.15)")
PY
