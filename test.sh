#!/bin/sh
# Builds everything (host programs, DOS .COM files, tests) and runs every
# test: host tests on the simulated PC, the DOSBox sessions, the host tests
# again with AddressSanitizer and UBSan, and each fuzzer briefly.
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build-essential cmake libgtest-dev libncurses-dev libvterm-dev \
  tmux dosbox xvfb xdotool python3 clang libclang-rt-14-dev
jobs=$(nproc)
mkdir -p build
# Each fuzzer briefly from its seed corpus, and the inputs of past findings.
JOBS=$jobs fuzz/build.sh build/fuzz
fuzz/smoke.sh build/fuzz 20
# The host test suite with AddressSanitizer and UBSan.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_SANITIZE=ON \
  -DKELVOR_DOS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" --timeout 900 | tee build/sanitize.log
# Everything: host tests, DOS programs and the DOSBox sessions.
cmake -S . -B build/all -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/all -j"$jobs"
ctest --test-dir build/all --output-on-failure -j"$jobs" --timeout 600 | tee build/all.log
# ctest's own verdicts, added up over both runs.
cat build/sanitize.log build/all.log | awk '
  /tests passed, [0-9]+ tests failed out of/ { runs++; failed += $4; total += $NF }
  END {
    if (runs != 2) { print "a test run ended without its summary"; exit 1 }
    printf "tests: %d passed, %d failed\n", total - failed, failed
    exit failed != 0
  }'
