#!/usr/bin/env bash
# What the web process keeps from chosen steps of the busy-hour round (see bench/ui/memory_by_step.mjs);
# prints one row.
#   JSC_useGenerationalGC=0 KILOMARK_BENCH_STEPS=vehicles,home bench/ui/memory_by_step.sh
#   JSC_useGenerationalGC=0 KILOMARK_BENCH_CSS='.plate{display:none!important}' bench/ui/memory_by_step.sh
#   ... bench/ui/memory_by_step.sh /path/to/other/kilomark   another program instead
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/memory_by_step.mjs "$shop" "$@"
