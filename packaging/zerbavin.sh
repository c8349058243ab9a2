#!/bin/sh
# Starts Zerbavin from its installed folder: the program reads data/ below its
# working directory. Paths are found from this script's own place, so any
# installation prefix works.
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
cd "$prefix/share/zerbavin" || exit 1
exec "$prefix/lib/zerbavin/zerbavin" "$@"
