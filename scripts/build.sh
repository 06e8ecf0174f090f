#!/usr/bin/env bash
# Builds the interface (when present) and the native program into build/: every target, or only the
# targets named (`./scripts/build.sh kilomark` builds the program alone, without the tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/timed.sh

if [ -f ui/package.json ]; then
  timed "interface packages" scripts/npm-ci-if-changed.sh ui
  timed "interface build" npm --prefix ui run build
fi
shell=ON
[ -f ui/dist/index.html ] || shell=OFF
timed "configure" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKILOMARK_BUILD_SHELL="$shell"
if [ $# -gt 0 ]; then
  timed "compile" cmake --build build --target "$@"
else
  timed "compile" cmake --build build
fi
