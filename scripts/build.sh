#!/usr/bin/env bash
# Builds the interface (when present) and the native program into build/: every target, or only the
# targets named (`./scripts/build.sh kilomark` builds the program alone, without the tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -f ui/package.json ]; then
  scripts/npm-ci-if-changed.sh ui
  (cd ui && npm run build)
fi
shell=ON
[ -f ui/dist/index.html ] || shell=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKILOMARK_BUILD_SHELL="$shell"
if [ $# -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
