#!/usr/bin/env bash
# Invoice viewer, PDF, print sheet and byte-transfer figures of build/kilomark on the ten-year shop;
# see bench/invoice-paper.mjs. The shop is the one bench/run.sh generates (KILOMARK_BENCH_SCALE, default 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$root/tests/e2e" && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node "$root/bench/invoice-paper.mjs" "$@"
