#!/usr/bin/env bash
# The Windows build and its tests: installs the cross-compiler and Wine when missing, cross-builds
# with the mingw preset, runs the tests under Wine, then tries the program itself under Wine on a
# private X server. Meant to be called from the repository's test script.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-deps.sh
# googletest: no GoogleTest is packaged for mingw-w64, the build compiles it from these sources;
# python3 reads the zip that the package test makes, and the click recordings.
# pulseaudio: Wine's PulseAudio driver plays into a private server, so that the waveOut device
# of the tests and of the program is real.
install_packages mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 googletest xvfb xdotool x11-utils imagemagick \
    pulseaudio pulseaudio-utils python3

cmake --preset mingw
cmake --build --preset mingw

work=$(mktemp -d)
trap 'stop_pulse; rm -rf "$work"' EXIT
. tests/e2e/pulse.sh
start_pulse "$work"
ctest --preset mingw
xvfb-run -a -s "-screen 0 1024x768x24" tools/wine-test.sh build/mingw/app/metronome.exe build/mingw/metronome-wine.png
stop_pulse

# The click of the Windows program as it is heard, through Wine's PulseAudio driver into a private
# server, while its window is resized: every click there, and most gaps exact to the sample.
# Wine's driver runs dry now and then on a loaded machine and shifts the whole stream by tens of
# milliseconds; a steady track of tools/waveoutpeer through the same driver shows the same.
# When the program's clicks fail that, the simplest peer (tools/waveoutpeer: a steady track through
# waveOut and nothing more) is measured through the same driver, the program running silent beside
# it. If the peer keeps time, the program is at fault and the check fails; if the peer misses too,
# the driver ran dry this run, which is said, and the program is not judged on it.
if ! tools/clicktiming/clicktiming.sh --wine build/mingw/app/metronome.exe --tempo 500 --seconds 15 \
    --resize 50 --min-exact 0.5; then
    echo "== the peer through the same driver"
    if tools/clicktiming/clicktiming.sh --wine build/mingw/app/metronome.exe \
        --wine-peer build/mingw/tools/waveoutpeer/waveoutpeer.exe --tempo 500 --seconds 15 --resize 50 \
        --min-exact 0.5; then
        echo "FAIL: the peer kept time through the same driver where the program did not" >&2
        exit 1
    fi
    echo "FIXME: Wine's driver ran dry for the peer too; the program's clicks are not judged this run"
fi
