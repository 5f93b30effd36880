#!/bin/sh
# Runs each fuzzer briefly from its committed seed corpus (copied, so the
# committed one stays as it is), and over the saved inputs of earlier
# findings in tests/regressions/<fuzzer>/. Fails on any finding.
# Usage: fuzz/smoke.sh <fuzz build dir> [seconds per fuzzer, default 20]
set -e
cd "$(dirname "$0")/.."
dir=$1
seconds=${2:-20}
work=$(mktemp -d /tmp/kelvor-fuzz-smoke-XXXXXX)
trap 'rm -rf "$work"' EXIT
for name in list_view filter upload_directory key_decoder uart_driver; do
  fuzzer=$dir/fuzz/${name}_fuzzer
  mkdir -p "$work/$name" "$work/$name-found"
  cp fuzz/corpus/$name/* "$work/$name/"
  if [ -d tests/regressions/$name ]; then
    timeout -k 10 120 "$fuzzer" -runs=1 tests/regressions/$name/* >"$work/$name-replay.log" 2>&1 || {
      cat "$work/$name-replay.log"; echo "regression input of $name fails"; exit 1; }
  fi
  echo "fuzz smoke: $name for ${seconds}s"
  timeout -k 10 $((seconds + 60)) "$fuzzer" -max_total_time="$seconds" -max_len=1024 \
    -artifact_prefix="$work/$name-found/" "$work/$name" >"$work/$name.log" 2>&1 || {
      tail -40 "$work/$name.log"; echo "fuzzer $name found something"; exit 1; }
  grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$name.log" | tail -1
done
