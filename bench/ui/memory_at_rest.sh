#!/usr/bin/env bash
# The memory of the program at rest on a copy of the ten-year shop, by process (see
# bench/ui/memory_at_rest.mjs); prints one table.
#   bench/ui/memory_at_rest.sh                          this build's program
#   bench/ui/memory_at_rest.sh /path/to/other/kilomark   another program instead (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/memory_at_rest.sh   a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/memory_at_rest.mjs "$shop" "$@"
