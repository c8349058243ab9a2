#!/usr/bin/env bash
# A fault run of the built program on a virtual X screen, with archives-only
# data: SIGKILL at random moments of start-up and while a copy is being
# extracted, a pile of 1000 leftover copies, a pipe in place of an asset,
# SIGTERM/SIGINT/SIGKILL while the failure box is up. Prints the figures.
# Usage: scripts/fault-run.sh [random kills] [kills during extraction]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/zerbavin
pak=$root/build/tools/pak
random_kills=${1:-150}
extraction_kills=${2:-50}

work=$(mktemp -d)
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset 7> "$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/run"
cp -r "$root/data" "$work/run/data"
cd "$work/run"
"$pak" create data/models.pak data/models/face.dat data/models/eye.dat >/dev/null
"$pak" create data/textures.pak data/textures/*.png data/textures/font_list.txt >/dev/null
rm -f data/models/*.dat data/textures/*.png data/textures/font_list.txt
sums() { find data -type f ! -name '.zbx*' -exec md5sum {} + | sort; }
copies() { find data "${TMPDIR:-/tmp}" -maxdepth 2 -name '.zbx*' 2>/dev/null | wc -l; }
before=$(sums)

# Runs the program to its window (or its box) and ends it; prints the outcome.
clean_start() {
    "$program" 2> "$work/stderr" &
    local pid=$! outcome=hang
    for _ in $(seq 150); do
        if xdotool search --onlyvisible --name '^Zerbavin$' >/dev/null 2>&1; then
            if xwininfo -root -tree | grep '"Zerbavin"' | grep -q 640x480 &&
               ! xwininfo -root -tree | grep '"Zerbavin"' | grep -vq 640x480; then
                outcome=window
            else
                outcome=box
            fi
            sleep 0.5
            break
        fi
        kill -0 $pid 2>/dev/null || { outcome=ended; break; }
        sleep 0.1
    done
    kill -TERM $pid 2>/dev/null
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { outcome="$outcome+stuck"; kill -KILL $pid; }
    wait $pid 2>/dev/null
    echo "$outcome"
}

echo "== $random_kills SIGKILLs at random moments of start-up"
for _ in $(seq "$random_kills"); do
    "$program" 2>/dev/null &
    pid=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.8 + r / 32768 * 2.2 }')"
    { kill -KILL $pid; wait $pid; } 2>/dev/null
done
echo "copies left after the kills: $(copies)"
echo "next clean start: $(clean_start); copies left after it: $(copies)"

echo "== $extraction_kills SIGKILLs while a copy is being extracted"
# Polled from Python: a shell loop is too slow to see a copy that lives for milliseconds.
hits=$(python3 - "$program" "$extraction_kills" <<'PY'
import os, signal, subprocess, sys, time
hits = 0
for _ in range(int(sys.argv[2])):
    program = subprocess.Popen([sys.argv[1]], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while program.poll() is None and time.monotonic() < deadline:
        if any(name.startswith(".zbx") for folder in ("data/models", "data/textures")
               for name in os.listdir(folder)):
            hits += 1
            break
    program.send_signal(signal.SIGKILL)
    program.wait()
print(hits)
PY
)
echo "kills with a copy on disk: $hits; copies left: $(copies)"
echo "next clean start: $(clean_start); copies left after it: $(copies)"

echo "== a pile of 1000 leftover copies of face.dat and a garbage loose face.dat"
for n in $(seq 0 999); do echo partial > "data/models/.zbx$n.face.dat"; done
echo "not a model" > data/models/face.dat
echo "start: $(clean_start) (window = the archive was used); copies left: $(copies)"
rm data/models/face.dat

echo "== a pipe in place of face.dat beside the archive, then in place of models.pak"
mkfifo data/models/face.dat
echo "pipe beside the archive: $(clean_start)"
rm data/models/face.dat
mv data/models.pak "$work/models.pak"
mkfifo data/models.pak
echo "pipe as the archive, no loose model: $(clean_start); $(grep -o 'data/models/face.dat: .*' "$work/stderr")"
rm data/models.pak
mv "$work/models.pak" data/models.pak

echo "== signals while the failure box is up (no face anywhere)"
mv data/models.pak "$work/models.pak"
for signal in TERM INT KILL; do
    ended=0 helpers_left=0
    for _ in $(seq 10); do
        "$program" 2>/dev/null &
        pid=$!
        for _ in $(seq 100); do
            xwininfo -root -tree | grep '"Zerbavin"' | grep -vq 640x480 && break
            sleep 0.1
        done
        helpers=$(pgrep -P $pid)
        {
            kill -$signal $pid
            for _ in $(seq 50); do kill -0 $pid || break; sleep 0.1; done
            kill -0 $pid || ended=$((ended + 1))
            kill -KILL $pid; wait $pid
        } 2>/dev/null
        sleep 0.5
        # An ended helper may stay a zombie until init collects it: only running ones count.
        for h in $helpers; do
            if [[ "$(ps -o stat= -p "$h" 2>/dev/null)" =~ ^[^Z] ]]; then
                helpers_left=$((helpers_left + 1))
                kill -KILL "$h"
            fi
        done
    done
    echo "SIG$signal: 10 boxes, program ended within 5 s: $ended, helpers left: $helpers_left"
done
mv "$work/models.pak" data/models.pak

[ "$(sums)" = "$before" ] && echo "data unchanged: yes" || echo "data unchanged: NO"
