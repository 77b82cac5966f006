#!/usr/bin/env bash
# The bars and the volume as a user hears them, through the private sound server: started at
# 120/min, the key 4 makes every fourth click the accented one (told apart in the recording by
# its brightness and energy) while every click stays on the grid, at most one sample off; five
# presses of - halve the volume: the loudest sample of the clicks is half of full volume's,
# within 1 dB.
# Usage: accents.sh METRONOME WMCLOSE
set -euo pipefail
program=$1
wmclose=$2
here=$(cd "$(dirname "$0")" && pwd)
timing=$here/../../tools/clicktiming/clicktiming.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
full=$(mktemp)
half=$(mktemp)
trap 'rm -f "$full" "$half"' EXIT

echo "== 120/min, 4 beats a bar, full volume"
"$timing" --program "$program" --wmclose "$wmclose" --tempo 120 --seconds 12 --keys "4" --bars 4 \
    --max-deviation 1 | tee "$full"

echo "== 120/min, 4 beats a bar, volume down five steps"
"$timing" --program "$program" --wmclose "$wmclose" --tempo 120 --seconds 8 \
    --keys "4 minus minus minus minus minus" --bars 4 --max-deviation 1 | tee "$half"

peak() { awk '$1 == "peak" {print $2}' "$1"; }
p100=$(peak "$full")
p50=$(peak "$half")
[ -n "$p100" ] && [ -n "$p50" ] || { echo "FAIL: no peak measured"; exit 1; }
awk -v a="$p50" -v b="$p100" 'BEGIN {
    db = 20 * log(a / b) / log(10)
    printf "peak at 50 %%: %d, at 100 %%: %d, %.2f dB (half is -6.02 dB)\n", a, b, db
    if (db < -7.02 || db > -5.02) { print "FAIL: not half within 1 dB"; exit 1 }
}'
echo "PASS"
