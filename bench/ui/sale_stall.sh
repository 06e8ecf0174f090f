#!/usr/bin/env bash
# One sale through the invoice form by keys, the viewer after it and the page's stalls, this build against
# another program started in turn (see bench/ui/sale_stall.mjs); prints one table.
#   bench/ui/sale_stall.sh                              this build alone
#   bench/ui/sale_stall.sh /path/to/other/kilomark      beside another program (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/sale_stall.sh    a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/sale_stall.mjs "$shop" "$@"
