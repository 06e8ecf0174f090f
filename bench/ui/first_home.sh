#!/usr/bin/env bash
# The first home page of a start, this build against another program started in turn (see
# bench/ui/first_home.mjs); prints one table.
#   bench/ui/first_home.sh                              this build alone
#   bench/ui/first_home.sh /path/to/other/kilomark      beside another program (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/first_home.sh    a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/first_home.mjs "$shop" "$@"
