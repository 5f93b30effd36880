#!/bin/sh
# Builds the host programs and runs KELVOR on the simulated PC in this
# terminal, in a demo folder with a sample BBS file listing.
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build-essential cmake libgtest-dev libncurses-dev libvterm-dev python3-pyte
cmake -S . -B build/host -DKELVOR_DOS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/host -j"$(nproc)" --target kelvor
demo/make_demo.sh build/demo build/host
[ $# -eq 0 ] && set -- 2 9600
cd build/demo
exec ../host/host/kelvor "$@"
