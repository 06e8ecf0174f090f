#!/usr/bin/env bash
# What the web process keeps from page changes, by kind of change (see
# bench/ui/memory_route_changes.mjs); prints one table.
#   bench/ui/memory_route_changes.sh                                 every kind, one start each
#   bench/ui/memory_route_changes.sh nowhere-home                    one kind
#   bench/ui/memory_route_changes.sh nowhere-home /path/to/kilomark  one kind, another program (an older build)
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/memory_route_changes.sh       a small shop, quickly
#   JSC_useGenerationalGC=0 bench/ui/memory_route_changes.sh ...     every collection of the page's script engine a
#       full one (the setting reaches the web process), so no reading holds garbage left for a later one
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/memory_route_changes.mjs "$shop" "$@"
