#!/usr/bin/env bash
# Times a new user's first start on a fresh minimal Debian root: from a clean
# clone of this repository's HEAD, `scripts/run.sh` as root until the 640x480
# window titled Zerbavin shows on a virtual X screen. Prints the seconds taken
# and how many Debian packages run.sh installed.
# Usage: time-first-run.sh [REVISION]   (default: HEAD; another revision gives
# the figures to compare with)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-HEAD}
case_label=first-run
source "$root/tests/e2e/harness.sh"
# Ended by a signal, still unmount and remove the root (the EXIT trap).
trap 'exit 143' TERM INT
system=$work/system
stop_hook() {
    mountpoint -q "$system/proc" && umount -l "$system/proc"
    rm -rf --one-file-system "$system"
}

bash "$root/scripts/debian-root.sh" "$system" || fail "no Debian root can be made here"
mount -t proc proc "$system/proc"
git clone -q "$root" "$system/root/zerbavin"
git -C "$system/root/zerbavin" checkout -q "$(git -C "$root" rev-parse "$revision")"
installed() { chroot "$system" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed'; }
before=$(installed)
mkdir "$work/run"
start_display

start=$(date +%s.%N)
launch chroot "$system" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY="$DISPLAY" \
    bash -c "cd /root/zerbavin && exec scripts/run.sh"
shown=""
while [ -z "$shown" ]; do
    kill -0 "$program_pid" 2>/dev/null || fail "run.sh ended before the window showed"
    for id in $(xdotool search --onlyvisible --name '^Zerbavin$' 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Width: 640' && shown=$id
    done
    sleep 0.2
done
seconds=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.1f", a - b }')
focus "$shown"
xdotool key Escape
wait_exit
echo "first window after $seconds s; $(( $(installed) - before )) Debian packages installed; exit code $code"
