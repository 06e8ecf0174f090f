#!/usr/bin/env bash
# Sets up a fresh machine, builds everything (the tests and benchmarks too; what ./scripts/run.sh built is
# reused) and runs every test: the core's tests, the interface's type checker and unit tests, the
# end-to-end tests of the real program, a minute of the argument fuzzer, and the benchmarks' smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh

ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ -f ui/package.json ]; then
  # The type checker: a type error in the interface fails the run as a failing test does.
  (cd ui && npm run check && npm test)
fi
if [ -x scripts/run-e2e.sh ]; then
  ./scripts/run-e2e.sh
fi
if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh 60
fi
if [ -x scripts/bench-smoke.sh ]; then
  ./scripts/bench-smoke.sh
fi
echo "all tests passed"
