#!/usr/bin/env bash
# Makes a fresh minimal Debian root in DIR for the installation checks, from a
# base root cached as a tarball under /var/cache/zerbavin (made once with
# debootstrap from the machine's Debian mirror, remade when missing).
# Usage: debian-root.sh DIR   Exits 2, saying why, where no root can be made.
set -euo pipefail
dir=$1
cache=${ZERBAVIN_ROOT_CACHE:-/var/cache/zerbavin}
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
tarball=$cache/debian-$suite-minbase.tar

unavailable() { echo "no Debian root: $*" >&2; exit 2; }

[ "$(id -u)" = 0 ] || unavailable "making a root needs root"
[ -n "$suite" ] || unavailable "this machine's Debian release is unknown"
command -v debootstrap >/dev/null || unavailable "debootstrap is not installed"

mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}

if [ ! -s "$tarball" ]; then
    mkdir -p "$cache"
    base=$(mktemp -d "$cache/base.XXXXXX")
    # One maker at a time; a second caller waits and then uses the result.
    (
        flock 9
        if [ ! -s "$tarball" ]; then
            if ! debootstrap --variant=minbase "$suite" "$base" "$mirror" > "$base.log" 2>&1; then
                tail -n 5 "$base.log" >&2
                rm -rf "$base" "$base.log"
                exit 2
            fi
            tar -C "$base" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
        fi
        rm -rf "$base" "$base.log"
    ) 9> "$cache/base.lock" || unavailable "debootstrap $suite from $mirror failed"
fi

mkdir -p "$dir"
tar -C "$dir" -xf "$tarball"
chmod 755 "$dir"  # the root of a file system, open to its users
cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
