#!/bin/sh
# Builds everything (host programs, DOS .COM files, tests) and runs every
# test: host tests on the simulated PC, the same again under AddressSanitizer
# and UBSan, and the DOSBox sessions.
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build-essential cmake libgtest-dev libncurses-dev \
  dosbox xvfb xdotool python3 clang libclang-rt-14-dev
jobs=$(nproc)
cmake -S . -B build/all -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/all -j"$jobs"
ctest --test-dir build/all --output-on-failure -j"$jobs" --timeout 600
# The host test suite again with AddressSanitizer and UBSan.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_SANITIZE=ON \
  -DKELVOR_DOS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" --timeout 900
# Each fuzzer briefly from its seed corpus, and the inputs of past findings.
JOBS=$jobs fuzz/build.sh build/fuzz
fuzz/smoke.sh build/fuzz 20
