#!/usr/bin/env bash
# Runs the command benchmarks on the ten-year shop and prints one table.
#   bench/run.sh              full scale (the shop is generated once into build/bench-cache)
#   KILOMARK_BENCH_SCALE=0.01 bench/run.sh --smoke   a tiny shop, one quick pass (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
export KILOMARK_BENCH_CACHE="${KILOMARK_BENCH_CACHE:-$PWD/build/bench-cache}"
out=build/bench-results
mkdir -p "$out"
args=(--benchmark_repetitions=7 --benchmark_report_aggregates_only=true --benchmark_min_time=0.3)
if [ "${1:-}" = "--smoke" ]; then
  args=(--benchmark_repetitions=1 --benchmark_min_time=0.01)
fi
echo "cores: $(nproc); scale: ${KILOMARK_BENCH_SCALE:-1}"
./build/bench/commands_bench "${args[@]}" --benchmark_format=json --benchmark_out="$out/commands.json" \
  --benchmark_out_format=json > /dev/null
./build/bench/export_memory > "$out/export_memory.json"
./build/bench/export_workbook > "$out/export_workbook.json"
node bench/report.mjs "$out/commands.json" "$out/export_memory.json" "$out/export_workbook.json"
./build/bench/backup_save_wait
