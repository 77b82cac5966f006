#!/usr/bin/env bash
# Remembered placement: with remembering on, the real program is started, closed as a window
# manager closes it, and started again three times. Every run must show the client area where
# the run before left it, under a window manager (openbox) that adds its own frame, and without
# one (plain Xvfb). Usage: placement.sh METRONOME WMCLOSE openbox|none
set -euo pipefail
program=$1
wmclose=$2
manager=$3
here=$(cd "$(dirname "$0")" && pwd)
FAIL_CONTEXT=$manager
. "$here/session.sh"

if [ "$manager" = openbox ]; then
    start_openbox "$work" || fail "no window manager"
    wm_pid=$WM_PID
fi

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME"
# The settings key exists and is empty: the first run remembers, at the layout's place.
mkdir -p -m 700 "$XDG_CONFIG_HOME/Lumko/Tempa"
values="$XDG_CONFIG_HOME/Lumko/Tempa/values.reg"
cd "$work"

# The client area's position on the screen, once it has stopped moving.
client_position() {
    local window=$1 last= now=
    for _ in $(seq 50); do
        now=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}')
        [ "$now" = "$last" ] && break
        last=$now
        sleep 0.2
    done
    echo "$now"
}

positions=()
for run in 1 2 3 4; do
    "$program" >"$work/out.log" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^60/min$' | head -n1) ||
        fail "run $run: no window appeared; $(cat "$work/out.log")"
    position=$(client_position "$window")
    positions+=("$position")
    "$wmclose" "$window"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "run $run: the program did not end after the close request"
    status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" = 0 ] || fail "run $run: exit status $status; $(cat "$work/out.log")"
    left=$(tr -d '\r' <"$values" | sed -n 's/^"Left"=dword://p')
    top=$(tr -d '\r' <"$values" | sed -n 's/^"Top"=dword://p')
    stored="$((16#${left:-0})),$((16#${top:-0}))"
    echo "run $run: client area at $position; stored Left,Top $stored"
done
for run in 2 3 4; do
    [ "${positions[$((run - 1))]}" = "${positions[0]}" ] ||
        fail "run $run put the client area at ${positions[$((run - 1))]}, the first run at ${positions[0]}"
done
echo "the same client position over three restarts: ${positions[0]}"
