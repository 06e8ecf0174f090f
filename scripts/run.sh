#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and its interface (not the tests and benchmarks) and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh kilomark
exec ./build/kilomark "$@"
