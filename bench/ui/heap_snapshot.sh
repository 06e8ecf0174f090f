#!/usr/bin/env bash
# Where the web process's growth from page changes lives: the script engine's heap or WebKit's own memory
# (see bench/ui/heap_snapshot.mjs); prints a table, the classes that grew and paths to their new objects.
#   bench/ui/heap_snapshot.sh                                 nowhere-home, 40 rounds a batch
#   bench/ui/heap_snapshot.sh invoices-home                   another kind (bench/ui/page_changes.mjs)
#   bench/ui/heap_snapshot.sh nowhere-home /path/to/kilomark  another program
#   KILOMARK_BENCH_SCALE=0.01 bench/ui/heap_snapshot.sh       a small shop, quickly
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/heap_snapshot.mjs "$shop" "$@"
