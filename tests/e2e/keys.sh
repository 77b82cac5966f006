#!/usr/bin/env bash
# Drives the real program with the keyboard in a private X server: Up five times from 60 gives
# 65/min at once, Page Down takes 10 off, Space stops and starts (the Start/Stop button's
# pixels change and come back), and F1 without a help file in the current folder hands the
# shipped help document to xdg-open. Usage: keys.sh METRONOME
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"

# An xdg-open of our own, first on the path, notes what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export PATH="$work/bin:$PATH"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME" "$work/current"
cd "$work/current"
"$program" >"$work/out.log" 2>&1 &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^60/min$' | head -n1) ||
    fail "no window captioned 60/min appeared; program output: $(cat "$work/out.log")"
xdotool windowfocus --sync "$window"

# Waits until the caption reads $1.
expect_caption() {
    for _ in $(seq 50); do
        [[ $(xprop -id "$window" WM_NAME) == *"\"$1\""* ]] && return 0
        sleep 0.1
    done
    fail "caption $(xprop -id "$window" WM_NAME), not $1"
}

xdotool key Up Up Up Up Up
expect_caption 65/min
[[ $(xprop -id "$window" WM_ICON_NAME) == *'"Metronome 65/min"'* ]] || fail "application title $(xprop -id "$window" WM_ICON_NAME)"
xdotool key Next
expect_caption 55/min
echo "Up x5 gave 65/min, Page Down 55/min"

# A key whose answer is a tip (the beats a bar): without a window manager the tip must not keep
# the keyboard focus, so the keys after it still reach the main window.
xdotool key 4
sleep 2
xdotool key Up
expect_caption 56/min
echo "the keys still reach the window after a tip"

# The Start/Stop button: client area x 46 to 80, y 411 to 433.
button() { import -window "$window" -crop 34x22+46+411 rgb:- | md5sum; }
running=$(button)
xdotool key space
sleep 0.5
stopped=$(button)
[ "$stopped" != "$running" ] || fail "Space did not change the Start/Stop button"
xdotool key space
sleep 0.5
[ "$(button)" = "$running" ] || fail "the second Space did not bring the button back"
echo "Space stopped and started"

xdotool key F1
for _ in $(seq 50); do
    [ -s "$work/opened" ] && break
    sleep 0.1
done
[ -s "$work/opened" ] || fail "F1 asked xdg-open for nothing"
opened=$(cat "$work/opened")
echo "F1 opened $opened"
[ "$opened" = "$(dirname "$program")/metronome-help.html" ] || fail "F1 opened $opened"
