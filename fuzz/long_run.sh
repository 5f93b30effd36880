#!/bin/sh
# A long run of one fuzzer: several independent single processes (one core
# each) over one shared corpus, each for its share of the executions. Fork
# mode is not used: each of its jobs starts a fresh process that replays
# seeds and grows the simulated PC's buffers again, which costs the slow
# fuzzers up to half their rate. Prints the executions of each process and
# their sum; fails when any process stopped on a finding.
# Usage: fuzz/long_run.sh <fuzz build dir> <fuzzer> <processes> <executions in all> [work dir]
# e.g.   fuzz/long_run.sh build/fuzz list_view 4 10000000 /tmp/kelvor-fuzz-long
set -e
cd "$(dirname "$0")/.."
dir=$1
name=$2
processes=${3:-1}
total=${4:-10000000}
work=${5:-/tmp/kelvor-fuzz-long}
case $name in
  key_decoder) max_len=256 ;;
  filter|upload_directory) max_len=4096 ;;
  *) max_len=1024 ;;
esac
fuzzer=$(realpath "$dir/fuzz/${name}_fuzzer")
runs=$(( (total + processes - 1) / processes ))
mkdir -p "$work/$name-corpus" "$work/$name-found"
cp -n fuzz/corpus/$name/* "$work/$name-corpus/"
start=$(date +%s)
i=1
while [ "$i" -le "$processes" ]; do
  "$fuzzer" -runs="$runs" -max_len="$max_len" -reload=10 -print_final_stats=1 \
    -artifact_prefix="$work/$name-found/" "$work/$name-corpus" >"$work/$name-$i.log" 2>&1 &
  i=$((i + 1))
done
status=0
wait
sum=0
i=1
while [ "$i" -le "$processes" ]; do
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name-$i.log" | tail -1)
  echo "$name process $i: ${n:-no final count} executions ($work/$name-$i.log)"
  sum=$((sum + ${n:-0}))
  if grep -qE '^==[0-9]+== *(ERROR|libFuzzer: deadly)|property failed|SUMMARY: (Address|Undefined)' "$work/$name-$i.log"; then
    status=1
  fi
  i=$((i + 1))
done
echo "$name: $sum executions in $(( $(date +%s) - start )) s"
if [ -n "$(ls "$work/$name-found")" ]; then
  ls -l "$work/$name-found"
  status=1
fi
exit $status
