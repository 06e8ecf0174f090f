#!/usr/bin/env bash
# Start-up and bridge figures of build/kilomark (or $KILOMARK_BUILD_DIR/kilomark):
#   bench/ui/startup_compare.mjs  the program's main window against a bare WebKitGTK window, interleaved
#   bench/startup.mjs             first and later starts, the bridge's round trips
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KILOMARK_BUILD_DIR:-$root/build}"
mkdir -p "$build/bench"
# shellcheck disable=SC2046
cc -O2 -o "$build/bench/bare_window" "$root/bench/ui/bare_window.c" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
(cd "$root/tests/e2e" && npm ci --no-audit --no-fund --loglevel=error)
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node "$root/bench/ui/startup_compare.mjs"
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node "$root/bench/startup.mjs"
