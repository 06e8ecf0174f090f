#!/usr/bin/env bash
# Runs the end-to-end tests against build/kilomark (or $KILOMARK_BUILD_DIR/kilomark) in a virtual X
# display with its own D-Bus session. Screenshots land in the build folder's e2e-artifacts/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KILOMARK_BUILD_DIR:-$root/build}"
export KILOMARK_BUILD_DIR="$(cd "$build" && pwd)"

if [ ! -x "$KILOMARK_BUILD_DIR/kilomark" ]; then
  echo "run-e2e: $KILOMARK_BUILD_DIR/kilomark is missing; build the program first" >&2
  exit 1
fi

"$root/scripts/npm-ci-if-changed.sh" "$root/tests/e2e"
cd "$root/tests/e2e"
mkdir -p "$KILOMARK_BUILD_DIR/e2e-artifacts"

xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- node --test --test-concurrency=1 ./*.test.mjs
