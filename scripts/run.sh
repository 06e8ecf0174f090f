#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/kilomark "$@"
