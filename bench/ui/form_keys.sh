#!/usr/bin/env bash
# Key to screen per key in the sale form and the expense form, this build against
# another program started in turn (see bench/ui/form_keys.mjs); prints one table.
#   bench/ui/form_keys.sh                              this build alone
#   bench/ui/form_keys.sh /path/to/other/kilomark      beside another program (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/form_keys.sh    a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/form_keys.mjs "$shop" "$@"
