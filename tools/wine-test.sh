#!/bin/bash
# Tries the Windows program as a new user would, under Wine on a virtual X display: it must open
# its window captioned "60/min", swing, and store its settings in the registry when the save
# toggle is pressed. Run it under xvfb-run (or with a DISPLAY); it leaves a screenshot behind.
#
#   xvfb-run -a -s "-screen 0 1024x768x24" tools/wine-test.sh build/mingw/app/metronome.exe [shot.png]
set -euo pipefail

exe=$(realpath "${1:?usage: wine-test.sh path/to/metronome.exe [screenshot.png]}")
shot=${2:-metronome-wine.png}
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
fail() { echo "FAIL: $*" >&2; exit 1; }

# The program looks for its help file in the current folder; start it from the empty work folder.
(cd "$work" && wine "$exe" >/dev/null 2>&1 &)
window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --name '^60/min$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || fail "no window captioned 60/min"
echo "window $window: $(xprop -id "$window" WM_NAME)"
sleep 2

# Swinging: pictures of the window taken 0.3 s apart are not all the same. (Two pictures exactly
# half a beat apart can show the same position, one on either side of an extreme.)
import -window "$window" "$work/shot0.png"
moved=""
for i in 1 2 3 4 5 6; do
  sleep 0.3
  import -window "$window" "$work/shot$i.png"
  differing=$(compare -metric AE "$work/shot0.png" "$work/shot$i.png" null: 2>&1 || true)
  if [ "${differing%% *}" != "0" ]; then
    moved=$differing
    break
  fi
done
[ -n "$moved" ] || fail "the pendulum does not move"
echo "swinging: $moved pixels changed"
import -window root "$shot"

# The save toggle is the fourth of the five buttons along the bottom of the client area.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH * 7 / 8 - 12)) $((HEIGHT - 12)) click 1
sleep 1
query=$(wine reg query 'HKCU\Software\Lumko\Tempa' 2>/dev/null | tr -d '\r')
echo "$query"
grep -Eq 'Frequency +REG_BINARY +0000000000004E40' <<<"$query" || fail "Frequency is not REG_BINARY 60"
for name in Top Left Height Width Beat RunTempa SoundOfImpact BeatsPerBar Volume; do
  grep -Eq "^ +$name +REG_DWORD +0x" <<<"$query" || fail "$name is not a REG_DWORD"
done
echo "PASS"
