#!/usr/bin/env bash
# A clerk's day through the form on a copy of the ten-year shop: memory by process each minute, the page's
# stalls early and late, and its longest pause at rest afterwards (see bench/ui/clerk_day.mjs).
#   bench/ui/clerk_day.sh                          this build's program
#   bench/ui/clerk_day.sh /path/to/other/kilomark   another program instead (an older build)
#   KILOMARK_BENCH_SCALE=0.01 KILOMARK_BENCH_ROUNDS=5 bench/ui/clerk_day.sh   quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/clerk_day.mjs "$shop" "$@"
