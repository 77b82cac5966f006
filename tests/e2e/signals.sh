#!/usr/bin/env bash
# Ends the real program with each of the signals by which a session or a user ends a program
# (SIGTERM, SIGINT, SIGHUP). Each must close the window as a close request does: the program
# ends with status 0 and, remembering being on, writes its settings.
# Usage: signals.sh METRONOME
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
export HOME="$work/home" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME"
cd "$work"

failed=0
for signal in TERM INT HUP; do
    # The settings key exists and is empty: remembering is on, and the values are written when
    # the window closes.
    export XDG_CONFIG_HOME="$work/config-$signal"
    mkdir -p -m 700 "$XDG_CONFIG_HOME/Lumko/Tempa"
    # Started as a terminal starts it: a shell without job control would have the program
    # ignore SIGINT, and an ignored signal stays ignored.
    env --default-signal=TERM,INT,HUP "$program" >"$work/out.log" 2>&1 &
    pid=$!
    if ! timeout 30 xdotool search --sync --onlyvisible --name '^60/min$' >/dev/null; then
        echo "FAIL (SIG$signal): no window appeared; $(cat "$work/out.log")" >&2
        exit 1
    fi
    kill "-$signal" "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    status=0
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL (SIG$signal): still running 10 s after the signal" >&2
        failed=1
        kill -KILL "$pid"
        wait "$pid" || true
        pid=
        continue
    fi
    wait "$pid" || status=$?
    pid=
    values="$XDG_CONFIG_HOME/Lumko/Tempa/values.reg"
    if [ "$status" != 0 ]; then
        echo "FAIL (SIG$signal): exit status $status" >&2
        failed=1
    elif ! grep -q '^"Width"=dword:' "$values" 2>/dev/null; then
        echo "FAIL (SIG$signal): the settings were not written" >&2
        failed=1
    else
        echo "SIG$signal: closed with status 0, settings written"
    fi
done
exit "$failed"
