#!/usr/bin/env bash
# Starts the real program in a private X server, reads its caption, icon name and geometry, and
# closes it as a window manager would. Usage: smoke.sh METRONOME WMCLOSE
set -euo pipefail
program=$1
wmclose=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"

# A clean user: no remembered settings, and nothing of the real user's touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# X11 and SDL keep memory to the end of the process on purpose; leak reports of a sanitizer
# build would be theirs, not ours (the unit tests check our own leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME"
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^60/min$' | head -n1) ||
    fail "no window captioned 60/min appeared; program output: $(cat "$work/out.log")"
echo "window $window"

name=$(xprop -id "$window" WM_NAME)
echo "$name"
[[ $name == *'"60/min"'* ]] || fail "caption: $name"
icon=$(xprop -id "$window" WM_ICON_NAME)
echo "$icon"
[[ $icon == *'"Metronome 60/min"'* ]] || fail "application title: $icon"

info=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
echo "client area ${width}x${height} at $x,$y"
[ "$width" = 126 ] && [ "$height" = 433 ] || fail "client area ${width}x${height}, not 126x433"
# The screen is 1024 wide: the window's left edge is 1024/2 - 67 = 445 and its top 106; the
# client area lies inside the classic frame (4 pixels, and a 23-pixel title bar).
[ "$x" = 449 ] && [ "$y" = 129 ] || fail "client area at $x,$y, not 449,129"

"$wmclose" "$window"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end after the close request"
fi
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "exit status $status; output: $(cat "$work/out.log")"
echo "closed with status 0"
