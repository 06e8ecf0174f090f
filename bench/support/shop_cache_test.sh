#!/usr/bin/env bash
# Several benchmark runs started at once on an empty cache: each must answer the same whole shop (not an
# empty or half-written file), and no ".partial" file may stay. Usage: shop_cache_test.sh <bench_shop_file>
set -euo pipefail
program="$1"
runs=4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KILOMARK_BENCH_SCALE=0.01 KILOMARK_BENCH_CACHE="$work/cache"

for round in 1 2 3; do
  rm -rf "$KILOMARK_BENCH_CACHE"
  pids=()
  for i in $(seq "$runs"); do
    "$program" >"$work/answer-$i" &
    pids+=("$!")
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { echo "round $round: a run failed" >&2; exit 1; }
  path="$(cat "$work/answer-1")"
  for i in $(seq "$runs"); do
    [ "$(cat "$work/answer-$i")" = "$path" ] || { echo "round $round: run $i answered another path" >&2; exit 1; }
  done
  [ -s "$path" ] || { echo "round $round: the answered shop is empty" >&2; exit 1; }
  check="$(sqlite3 "$path" 'PRAGMA integrity_check; SELECT count(*) > 0 FROM invoices;')"
  [ "$check" = "$(printf 'ok\n1')" ] || { echo "round $round: the answered shop is not whole: $check" >&2; exit 1; }
  if ls "$KILOMARK_BENCH_CACHE" | grep -q partial; then
    echo "round $round: a .partial file stayed: $(ls "$KILOMARK_BENCH_CACHE")" >&2
    exit 1
  fi
done
echo "$runs runs at once answered one whole shop, $round rounds"
