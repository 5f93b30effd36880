#!/bin/sh
# Builds everything (host programs, DOS .COM files, tests) and runs every
# test: the host tests on the simulated PC with the DOS programs and the
# DOSBox sessions, the host tests again with AddressSanitizer and UBSan,
# and last each fuzzer briefly (fixed seeds, a time budget that scales
# with the cores). Ends with one line that counts each test once:
#   tests: N passed, N failed, N skipped
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build-essential cmake libgtest-dev libncurses-dev libvterm-dev \
  tmux dosbox xvfb xdotool x11-apps python3 python3-pyte clang libclang-rt-14-dev zip dosfstools mtools
jobs=$(nproc)
mkdir -p build
rm -f build/all.log build/sanitize.log build/fuzz.log
# A failing test does not stop the run (tee's status is the pipe's): the
# closing count tells.
# Everything: host tests, DOS programs and the DOSBox sessions.
cmake -S . -B build/all -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/all -j"$jobs"
ctest --test-dir build/all --output-on-failure -j"$jobs" --timeout 1200 2>&1 | tee build/all.log
# The host test suite with AddressSanitizer and UBSan.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVOR_SANITIZE=ON \
  -DKELVOR_DOS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" --timeout 900 2>&1 | tee build/sanitize.log
# Each fuzzer briefly from its seed corpus, and the inputs of past findings.
JOBS=$jobs fuzz/build.sh build/fuzz
fuzz/smoke.sh build/fuzz 2>&1 | tee build/fuzz.log
python3 tools/test_tally.py build/all.log build/sanitize.log --fuzz build/fuzz.log
