#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix and ends with its exit
# code. The prefix is made on first use, once, even when several runs start together.
# Usage: wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [ ! -e "$WINEPREFIX/.zerbavin-ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.zerbavin-ready" ]; then
            DISPLAY= wine wineboot -i >/dev/null 2>&1 || true
            wineserver -w
            [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not make $WINEPREFIX" >&2; exit 1; }
            touch "$WINEPREFIX/.zerbavin-ready"
        fi
    ) 9> "$WINEPREFIX.lock"
fi
exec wine "$@"
