#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and runs every
# test: unit and behaviour tests, the end-to-end tests in a private X server (the click recorded
# through a private PulseAudio server that the test starts and stops), the click engine's tests
# under the thread sanitizer, the Windows build's tests under Wine (its script installs the
# cross-compiler and Wine) and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/install-deps.sh
install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

jobs=${JOBS:-$(nproc)}
status=0

# Every source formatted as .clang-format says.
scripts/format.sh --check || status=1

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 600 || status=1

# The click engine's tests with the thread sanitizer: the GUI and audio threads share only its
# queue and counters.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" --timeout 600 || status=1

tools/mingw-test.sh || status=1

# The readers of outside input (settings file, pictures, sound) under libFuzzer, 30 s each.
tools/fuzz/fuzz-run.sh || status=1

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs" --timeout 600 || status=1
exit $status
