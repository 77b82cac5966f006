#!/usr/bin/env bash
# The click as a user hears it: the real program in a private X server, its sound through a
# private PulseAudio server into a null sink, recorded from the sink's monitor. While the window
# is resized every 50 ms, every click must be there and consecutive clicks exactly one interval
# apart (at most one sample off), and none of them the accent of a bar (one beat a bar, as the
# program starts); after the sound server is killed and started again, the
# program must say so, live on, and click again on an even grid.
# Usage: clicks.sh METRONOME WMCLOSE
set -euo pipefail
program=$1
wmclose=$2
here=$(cd "$(dirname "$0")" && pwd)
timing=$here/../../tools/clicktiming/clicktiming.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

echo "== 500/min, resized every 50 ms"
"$timing" --program "$program" --wmclose "$wmclose" --tempo 500 --seconds 15 --resize 50 --max-deviation 1 \
    --bars 1

echo "== 120/min, the sound server killed 5 s in and started again a second later"
"$timing" --program "$program" --wmclose "$wmclose" --tempo 120 --seconds 13 --restart-server 5 \
    --max-deviation 1 | tee "$out"
grep -q "no sound device" "$out" || { echo "FAIL: the loss of the device was not said"; exit 1; }
grep -q "sound is back" "$out" || { echo "FAIL: the sound did not come back"; exit 1; }
onsets=$(awk '/onsets/ {print $6}' "$out")
# Seven seconds after the server's return at 120/min: at least ten clicks, the first within 3 s.
[ "${onsets:-0}" -ge 10 ] || { echo "FAIL: only ${onsets:-0} clicks after the server came back"; exit 1; }
echo "PASS"
