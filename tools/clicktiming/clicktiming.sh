#!/usr/bin/env bash
# Records the metronome through a private PulseAudio server (a null sink whose clock is the
# system's, steady) and prints the statistics of the click onsets: how far the spacing of
# consecutive clicks strays from its mean, the mean against interval x 48, and missing clicks.
#
# Usage: clicktiming.sh [options]
#   --program PATH     the metronome (default: build/default/app/metronome)
#   --wmclose PATH     the tool that closes its window (default: build/default/tools/wmclose/wmclose)
#   --tempo T          beats per minute, stored as the remembered tempo (default 60)
#   --seconds S        how long to record (default 20)
#   --resize MS        resize the window every MS milliseconds (default: never)
#   --load             run a parallel build of the project beside it (nice 0, two jobs)
#   --restart-server S kill the sound server S seconds in and start it again a second later
#   --driver NAME      SDL_AUDIODRIVER for the program (default pulseaudio; dummy to compare CPU)
#   --max-deviation N  exit 1 when the spacing strays more than N samples (default: report only)
#   --min-exact F      exit 1 when a click is missing or fewer than the share F of the gaps are exact
#   --wine EXE         run the Windows program EXE under Wine instead (its own Wine prefix; the
#                      tempo goes into the registry; Wine's PulseAudio driver plays into the server)
#   --wine-peer PEER   with --wine: the program runs silent (its click switched off) and PEER, the
#                      steady click track of tools/waveoutpeer, plays through the same driver
#                      beside it: the driver's own figure, under the same load
#   --keys "K ..."     press these keys (xdotool key names) in the window once it shows, as a user
#                      would: "4" for four beats a bar, "minus" five times for half the volume; the
#                      recording starts again after them
#   --bars N           exit 1 unless, from the first accent on, every N-th click is the accent and
#                      the others are not (1: no accent at all); the spacing is then measured from
#                      where each click leaves the silence, since the two clicks rise differently
#   --keep DIR         keep the recording and logs in DIR
# It starts its own Xvfb and sound server and touches no settings of the user. With
# --restart-server, the statistics are those of the clicks after the server came back.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$root/build/default/app/metronome
wmclose=$root/build/default/tools/wmclose/wmclose
tempo=60 seconds=20 resize= load= restart= driver=pulseaudio maxdev= keep= wineexe= peer= minexact= keys= bars=
while [ $# -gt 0 ]; do
    case $1 in
    --program) program=$2; shift 2 ;;
    --wmclose) wmclose=$2; shift 2 ;;
    --tempo) tempo=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --resize) resize=$2; shift 2 ;;
    --load) load=1; shift ;;
    --restart-server) restart=$2; shift 2 ;;
    --driver) driver=$2; shift 2 ;;
    --max-deviation) maxdev=$2; shift 2 ;;
    --min-exact) minexact=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --bars) bars=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --wine) wineexe=$(realpath "$2"); shift 2 ;;
    --wine-peer) peer=$(realpath "$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
pid= parec= resizer= loader=
cleanup() {
    for p in $resizer $loader $pid $parec; do kill "$p" 2>/dev/null || true; done
    [ -n "$loader" ] && pkill -P "$loader" 2>/dev/null || true
    [ -n "$wineexe" ] && { wineserver -k 2>/dev/null || true; }
    stop_pulse
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$work"/. "$keep"/; fi
    rm -rf "$work"
}
trap cleanup EXIT
. "$root/tests/e2e/xvfb.sh"
. "$root/tests/e2e/pulse.sh"
start_xvfb "$work"
start_pulse "$work"

# The tempo is the remembered one: a settings key with only the tempo in it.
mkdir -p "$work/config/Lumko/Tempa" "$work/home"
python3 - "$tempo" "$work/config/Lumko/Tempa/values.reg" <<'PY'
import struct, sys
b = struct.pack('<d', float(sys.argv[1]))
open(sys.argv[2], 'w').write('Windows Registry Editor Version 5.00\n\n'
    '[HKEY_CURRENT_USER\\Software\\Lumko\\Tempa]\n'
    '"Frequency"=hex:' + ','.join('%02x' % x for x in b) + '\n')
PY
interval=$(python3 -c "import sys; print(int(60000 / float(sys.argv[1])) if float(sys.argv[1]) <= 500 else 120)" "$tempo")

parec --device=clicks.monitor --rate=48000 --channels=1 --format=s16le --raw \
    >"$work/clicks.raw" 2>"$work/parec.log" &
parec=$!
if [ -n "$wineexe" ]; then
    export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot -i >/dev/null 2>&1
    hex=$(python3 -c "import struct, sys; print(struct.pack('<d', float(sys.argv[1])).hex())" "$tempo")
    wine reg add 'HKCU\Software\Lumko\Tempa' /v Frequency /t REG_BINARY /d "$hex" /f >/dev/null 2>&1
    if [ -n "$peer" ]; then
        for name in RunTempa SoundOfImpact Beat; do
            value=1
            [ "$name" = SoundOfImpact ] && value=0
            wine reg add 'HKCU\Software\Lumko\Tempa' /v "$name" /t REG_DWORD /d "$value" /f >/dev/null 2>&1
        done
    fi
    (cd "$work" && exec wine "$wineexe") >"$work/program.log" 2>&1 &
    pid=$!
else
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$driver \
        "$program" >"$work/program.log" 2>&1 &
    pid=$!
fi
window=$(timeout 30 xdotool search --sync --onlyvisible --name '/min$' | head -n1)
start_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
if [ -n "$keys" ]; then
    # Without a window manager SDL gives the keyboard focus to every window it shows, the tip
    # too: the main window takes it back before each key.
    for key in $keys; do
        xdotool windowfocus --sync "$window"
        xdotool key "$key"
        sleep 0.05
    done
    echo "pressed: $keys"
    # The recording starts after the keys: what it holds is what they set.
    kill "$parec" 2>/dev/null || true
    wait "$parec" 2>/dev/null || true
    parec --device=clicks.monitor --rate=48000 --channels=1 --format=s16le --raw \
        >"$work/clicks.raw" 2>>"$work/parec.log" &
    parec=$!
fi
if [ -n "$peer" ]; then
    (cd "$work" && exec wine "$peer" "$interval" "$((seconds + 5))") >"$work/peer.log" 2>&1 &
fi
start_time=$(date +%s.%N)

if [ -n "$resize" ]; then
    (
        sizes=("126 433" "400 520" "1110 583" "300 433" "700 300")
        i=0
        while :; do
            # shellcheck disable=SC2086
            xdotool windowsize "$window" ${sizes[i % ${#sizes[@]}]} 2>/dev/null || true
            i=$((i + 1))
            sleep "$(awk -v ms="$resize" 'BEGIN {print ms / 1000}')"
        done
    ) &
    resizer=$!
fi
if [ -n "$load" ]; then
    (cd "$root" && rm -rf "$work/loadbuild" && cmake -S . -B "$work/loadbuild" -G Ninja -DMETRONOME_BENCH=OFF \
        >/dev/null 2>&1 && cmake --build "$work/loadbuild" -j 2 >/dev/null 2>&1; while :; do sleep 1; done) &
    loader=$!
fi
if [ -n "$restart" ]; then
    sleep "$restart"
    stop_pulse
    echo "sound server stopped at ${restart} s"
    sleep 1
    start_pulse "$work"
    echo "sound server started again"
    parec --device=clicks.monitor --rate=48000 --channels=1 --format=s16le --raw \
        >"$work/clicks-after-restart.raw" 2>>"$work/parec.log" &
    parec="$parec $!"
    sleep "$((seconds - restart - 1))"
else
    sleep "$seconds"
fi

end_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
end_time=$(date +%s.%N)
[ -n "$resizer" ] && kill "$resizer" 2>/dev/null && resizer=
# The recording ends before the program does: what a closing program's stream plays is not a beat.
for p in $parec; do kill "$p" 2>/dev/null || true; done
parec=
"$wmclose" "$window" 2>/dev/null || kill "$pid"
wait "$pid" || true
pid=
clk=$(getconf CLK_TCK)
echo "tempo $tempo (interval $interval ms), $seconds s, resize ${resize:-never}, load ${load:-no}, driver $driver"
awk -v a="$start_ticks" -v b="$end_ticks" -v t0="$start_time" -v t1="$end_time" -v hz="$clk" \
    'BEGIN {printf "program CPU: %.2f %% of a core\n", 100 * (b - a) / hz / (t1 - t0)}'
echo "program said:"; sed 's/^/  /' "$work/program.log"
recording=$work/clicks.raw
[ -n "$restart" ] && recording=$work/clicks-after-restart.raw
args=("$recording" --interval "$interval")
[ -n "$maxdev" ] && args+=(--max-deviation "$maxdev")
[ -n "$minexact" ] && args+=(--min-exact "$minexact")
[ -n "$bars" ] && args+=(--bars "$bars" --start-floor 64)
python3 "$root/tools/onsets/onsets.py" "${args[@]}"
