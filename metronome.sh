#!/usr/bin/env bash
# Installs what is missing, builds when needed and starts the metronome. Each step says what it
# does, and the build shows its own progress; a step that fails shows what went wrong and the
# script ends with that step's status.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/install-deps.sh

step() {
    echo "==> $*"
}
failed() {
    local status=$1
    shift
    echo "metronome.sh: $* failed with status $status" >&2
    exit "$status"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "metronome: no display found (DISPLAY is not set); start it inside a desktop session or under Xvfb." >&2
    exit 1
fi

step "Checking the packages it needs: ${BUILD_PACKAGES[*]}"
install_packages "${BUILD_PACKAGES[@]}" || failed $? "installing the packages"

if [ ! -f build/default/build.ninja ]; then
    step "Configuring the build in build/default"
    log=$(mktemp)
    status=0
    cmake --preset default >"$log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
        cat "$log" >&2
        rm -f "$log"
        failed "$status" "configuring"
    fi
    rm -f "$log"
fi

step "Building the program (a first build takes a few minutes)"
cmake --build --preset default --target metronome || failed $? "building"

step "Starting the metronome"
exec ./build/default/app/metronome "$@"
