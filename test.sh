#!/bin/sh
# Builds everything (host programs, DOS .COM files, tests) and runs every
# test: host tests on the simulated PC, the same again under AddressSanitizer
# and UBSan, and the DOSBox sessions.
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build-essential cmake libgtest-dev libncurses-dev \
  dosbox xvfb xdotool python3
jobs=$(nproc)
cmake -S . -B build/all -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/all -j"$jobs"
ctest --test-dir build/all --output-on-failure -j"$jobs" --timeout 600
