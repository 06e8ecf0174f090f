#!/usr/bin/env bash
# What the web process keeps of a piece of markup (or of what a script does to elements) once it has left
# the page (see bench/ui/memory_by_markup.mjs); prints one row.
#   JSC_useGenerationalGC=0 bench/ui/memory_by_markup.sh '<span class="plate plate-sm"></span>'
#   JSC_useGenerationalGC=0 bench/ui/memory_by_markup.sh '<span class="num">12</span>' /path/to/other/kilomark
#   JSC_useGenerationalGC=0 KILOMARK_BENCH_PIECE=script bench/ui/memory_by_markup.sh \
#     "const d = document.createElement('div'); void d.style; box.append(d);"
set -euo pipefail
cd "$(dirname "$0")/../.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
shop="$(./build/bench/bench_shop_file)"
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/memory_by_markup.mjs "$shop" "$@"
