#!/usr/bin/env bash
# The page's longest stall as it changes to each page by the rail, on a copy of the ten-year shop, this
# build alone or beside another program started in turn (see bench/ui/route_stalls.mjs); prints one table.
#   bench/ui/route_stalls.sh                              this build alone
#   bench/ui/route_stalls.sh /path/to/other/kilomark      beside another program (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/route_stalls.sh    a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/route_stalls.mjs "$shop" "$@"
