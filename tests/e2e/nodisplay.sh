#!/usr/bin/env bash
# Starts the real program where no display can be reached: with DISPLAY unset, and with DISPLAY
# naming a display that no server answers. Each time it must say so on stderr and end with a
# non-zero status instead of running on unseen. Usage: nodisplay.sh METRONOME
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# A display number that no server holds.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do
    free=$((free + 1))
done

failed=0
run_case() {
    local name=$1
    shift
    local status=0
    # The limit only keeps a program that runs on unseen from holding the test up.
    env "$@" timeout 20 "$program" >"$work/out.log" 2>"$work/err.log" || status=$?
    if [ "$status" = 124 ]; then
        echo "FAIL ($name): still running after 20 s" >&2
        failed=1
    elif [ "$status" = 0 ]; then
        echo "FAIL ($name): exit status 0" >&2
        failed=1
    elif ! grep -qi "cannot reach a display" "$work/err.log"; then
        echo "FAIL ($name): stderr does not say that no display can be reached: $(cat "$work/err.log")" >&2
        failed=1
    else
        echo "$name: status $status; $(grep -i "cannot reach a display" "$work/err.log")"
    fi
}
run_case "DISPLAY unset" -u DISPLAY
run_case "DISPLAY :$free, no server" DISPLAY=":$free"
exit "$failed"
