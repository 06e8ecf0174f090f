#!/usr/bin/env bash
# Builds the argument fuzzer in build-fuzz/ (clang, libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs it for the given number of seconds (default 60) from the committed seed corpus.
# CI runs it for 60 s; run it longer by hand: ./scripts/fuzz.sh 600
# New inputs it finds stay in build-fuzz/corpus; a finding is written to build-fuzz/findings/ and the
# script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/timed.sh
seconds="${1:-60}"
jobs="${FUZZ_BUILD_JOBS:-4}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKILOMARK_BUILD_SHELL=OFF -DKILOMARK_BUILD_TESTS=OFF -DKILOMARK_BUILD_BENCH=OFF -DKILOMARK_BUILD_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
timed "fuzzer compile" cmake --build build-fuzz --target args_fuzz -j "$jobs"

mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/tmp
# The shops the fuzzer makes and throws away live here, and go with the run.
trap 'rm -rf build-fuzz/tmp' EXIT
log=build-fuzz/last-run.log
if ! TMPDIR="$PWD/build-fuzz/tmp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-fuzz/args_fuzz build-fuzz/corpus tests/fuzz/corpus \
    -dict=tests/fuzz/commands.dict -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ >"$log" 2>&1; then
  tail -n 80 "$log" >&2
  echo "the fuzzer found a fault: the input is in build-fuzz/findings/, the run in $log" >&2
  exit 1
fi
grep -E '^(stat::|Done )' "$log"
