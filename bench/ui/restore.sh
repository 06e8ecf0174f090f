#!/usr/bin/env bash
# A restore of the ten-year shop through the settings page while sales are saved (see
# bench/ui/restore.mjs); prints one table.
#   bench/ui/restore.sh                          full scale
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/restore.sh   a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/restore.mjs "$shop"
