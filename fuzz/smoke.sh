#!/bin/sh
# Runs each fuzzer briefly from its committed seed corpus (copied, so the
# committed one stays as it is), after replaying the saved inputs of
# earlier findings in tests/regressions/<fuzzer>/. Each fuzzer has a fixed
# seed, so a run on the same machine explores the same inputs in the same
# order, and a time budget: by default 4 s for each core, at most 20 s,
# with as many fuzzers at once as there are cores, so that the smoke run
# takes about half a minute on a small machine and on a large one alike.
# Prints "fuzz smoke: NAME passed" or "fuzz smoke: NAME failed" for each;
# fails when any found something.
# Usage: fuzz/smoke.sh <fuzz build dir> [seconds per fuzzer] [fuzzers at once]
set -e
cd "$(dirname "$0")/.."
dir=$1
cores=$(nproc)
seconds=${2:-$((cores * 4 < 20 ? cores * 4 : 20))}
at_once=${3:-$cores}
work=$(mktemp -d /tmp/kelvor-fuzz-smoke-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One fuzzer: its regressions, then the timed run. Leaves NAME.status.
smoke_one() {
  name=$1
  seed=$2
  fuzzer=$dir/fuzz/${name}_fuzzer
  mkdir -p "$work/$name" "$work/$name-found"
  cp fuzz/corpus/$name/* "$work/$name/"
  if [ -d tests/regressions/$name ]; then
    if ! timeout -k 10 120 "$fuzzer" -runs=1 tests/regressions/$name/* >"$work/$name-replay.log" 2>&1; then
      cat "$work/$name-replay.log"
      echo "regression input of $name fails"
      echo failed >"$work/$name.status"
      return
    fi
  fi
  if timeout -k 10 $((seconds + 60)) "$fuzzer" -seed="$seed" -max_total_time="$seconds" -max_len=1024 \
      -artifact_prefix="$work/$name-found/" "$work/$name" >"$work/$name.log" 2>&1; then
    echo passed >"$work/$name.status"
  else
    tail -40 "$work/$name.log"
    echo "fuzzer $name found something"
    echo failed >"$work/$name.status"
  fi
}

names="list_view capture_line filter upload_directory key_decoder uart_driver"
echo "fuzz smoke: ${seconds}s for each fuzzer, $at_once at once"
running=0
seed=1
for name in $names; do
  smoke_one "$name" "$seed" &
  seed=$((seed + 1))
  running=$((running + 1))
  if [ "$running" -ge "$at_once" ]; then
    wait
    running=0
  fi
done
wait
failed=0
for name in $names; do
  status=$(cat "$work/$name.status" 2>/dev/null || echo failed)
  grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$name.log" 2>/dev/null | tail -1
  echo "fuzz smoke: $name $status"
  [ "$status" = passed ] || failed=1
done
exit $failed
