#!/usr/bin/env bash
# The Windows build and its tests: installs the cross-compiler and Wine when missing, cross-builds
# with the mingw preset, runs the tests under Wine, then tries the program itself under Wine on a
# private X server. Meant to be called from the repository's test script.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-deps.sh
# googletest: no GoogleTest is packaged for mingw-w64, the build compiles it from these sources;
# python3 reads the zip that the package test makes.
install_packages mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 googletest xvfb xdotool x11-utils imagemagick python3

cmake --preset mingw
cmake --build --preset mingw
ctest --preset mingw
xvfb-run -a -s "-screen 0 1024x768x24" tools/wine-test.sh build/mingw/app/metronome.exe build/mingw/metronome-wine.png
