#!/usr/bin/env bash
# The page's stalls while its lists follow the shop, on a copy of the ten-year shop (see
# bench/ui/kept_lists.mjs); prints one table.
#   bench/ui/kept_lists.sh                          this build's program
#   bench/ui/kept_lists.sh /path/to/other/kilomark   and another program beside it, run alternately
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/kept_lists.sh   a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/kept_lists.mjs "$shop" "$@"
