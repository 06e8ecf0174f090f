#!/usr/bin/env bash
# The benchmarks at a tiny scale: proves they build and run (the invoice paper bench in the real program
# too); the figures mean nothing here.
set -euo pipefail
cd "$(dirname "$0")/.."
KILOMARK_BENCH_SCALE=0.01 ./bench/run.sh --smoke
KILOMARK_BENCH_SCALE=0.01 ./bench/invoice-paper.sh
