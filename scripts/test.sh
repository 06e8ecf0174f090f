#!/usr/bin/env bash
# Sets up a fresh machine, builds everything (the tests and benchmarks too; what ./scripts/run.sh built is
# reused) and runs every test: the core's tests, the interface's type checker and unit tests, the
# end-to-end tests of the real program, a minute of the argument fuzzer, and the benchmarks' smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/timed.sh
timed "install-deps" ./scripts/install-deps.sh
./scripts/build.sh

timed "ctest" ctest --test-dir build --output-on-failure -j "$(nproc)"
# The Debian package and a release signed with a throw-away key, read back by the updater and validated.
timed "package and release" ./scripts/test-release.sh

if [ -f ui/package.json ]; then
  # The type checker: a type error in the interface fails the run as a failing test does.
  timed "interface type check" npm --prefix ui run check
  timed "interface unit tests" npm --prefix ui test
fi
if [ -x scripts/run-e2e.sh ]; then
  timed "end-to-end" ./scripts/run-e2e.sh
fi
if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh 60
fi
if [ -x scripts/bench-smoke.sh ]; then
  timed "bench smoke" ./scripts/bench-smoke.sh
fi
echo "all tests passed"
