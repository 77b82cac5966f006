#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly (FUZZ_SECONDS, 30 s unless
# told): the values.reg reader from the corpus in tools/fuzz/corpus/regvalues, the bitmap and
# icon readers from the program's own pictures and icon, the sound reader from its click. A crash,
# a broken check or a leak stops the target, which keeps the input under build/fuzz/artifacts/,
# and fails the run. New inputs the fuzzer finds go to build/fuzz/corpus/, never into the
# checked-in corpus. Meant to be called from the repository's test script, which installs clang
# and the fuzzer's runtime.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-30}
out=build/fuzz
cmake -S tools/fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
cmake --build "$out"

rm -rf "$out/corpus" "$out/artifacts"
mkdir -p "$out/corpus/regvalues" "$out/corpus/bmp" "$out/corpus/wave" "$out/artifacts"
cp assets/*.bmp assets/*.ico "$out/corpus/bmp/"
cp assets/*.wav "$out/corpus/wave/"

status=0
# fuzz TARGET OPTION... -- CORPUS...: the first corpus folder takes the new inputs.
fuzz() {
    local target=$1
    shift
    echo "Fuzzing $target for $seconds s"
    if ! "$out/$target" -max_total_time="$seconds" -artifact_prefix="$out/artifacts/$target-" \
        -print_final_stats=1 "$@"; then
        echo "FAILED: $target (the input is in $out/artifacts/)" >&2
        status=1
    fi
}
fuzz fuzz_reg_values -dict=tools/fuzz/reg_values.dict "$out/corpus/regvalues" tools/fuzz/corpus/regvalues
fuzz fuzz_bmp "$out/corpus/bmp"
fuzz fuzz_wave "$out/corpus/wave"
exit $status
