#!/bin/sh
# Prints what the programs cost, from a build dir made with the DOS programs
# (cmake -S . -B <dir> && cmake --build <dir>):
#   the sizes of KELVOR.COM and ORBLAX.COM, ORBLAX's resident size, and the
#   list view's first-page and paging figures on a 200 MB listing.
# Usage: tools/figures/figures.sh <build dir> [listing megabytes, default 200]
set -e
cd "$(dirname "$0")/../.."
dir=${1:?usage: figures.sh <build dir> [megabytes]}
mb=${2:-200}
for com in KELVOR ORBLAX; do
  if [ -f "$dir/dos/$com.COM" ]; then
    printf '%s.COM: %d bytes\n' "$com" "$(wc -c < "$dir/dos/$com.COM")"
  else
    echo "$com.COM: not built in $dir"
  fi
done
if [ -f "$dir/dos_obj/orblax/orblax.elf" ]; then
  tagger/report_resident_size.sh "$dir/dos_obj/orblax/orblax.elf"
fi
if [ -x "$dir/bench/pick_bench" ]; then
  echo "list view on the simulated PC:"
  "$dir/bench/pick_bench" "$mb"
fi
