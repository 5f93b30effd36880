#!/bin/sh
# Configures and builds the fuzzers with clang in build dir $1 (default
# build/fuzz): the system code with coverage instrumentation, everything
# with ASan+UBSan, no DOS programs.
set -e
cd "$(dirname "$0")/.."
dir=${1:-build/fuzz}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVOR_SANITIZE=ON -DKELVOR_DOS=OFF -DKELVOR_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$jobs" --target list_view_fuzzer capture_line_fuzzer filter_fuzzer \
  upload_directory_fuzzer key_decoder_fuzzer uart_driver_fuzzer
