#!/usr/bin/env bash
# Installs what is missing, builds when needed and starts the metronome.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/install-deps.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "metronome: no display found (DISPLAY is not set); start it inside a desktop session or under Xvfb." >&2
    exit 1
fi
install_packages "${BUILD_PACKAGES[@]}"
if [ ! -f build/default/build.ninja ]; then
    cmake --preset default >/dev/null
fi
cmake --build --preset default --target metronome >/dev/null
exec ./build/default/app/metronome "$@"
