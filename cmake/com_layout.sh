#!/bin/sh
# Prints the size of a .COM and the layout of its one 64 KB segment, from
# the symbols that platform/dos/com.ld defines.
elf=$1
com=$2
sym() { "${NM:-nm}" "$elf" | awk -v s="$1" '$3 == s { print $1 }'; }
size=$(stat -c %s "$com")
printf '%s: %d bytes\n' "$(basename "$com")" "$size"
for part in text data bss heap stack; do
  start=$(sym "__${part}_start")
  end=$(sym "__${part}_end")
  if [ -n "$start" ] && [ -n "$end" ]; then
    printf '  %-6s %04X-%04X %6d bytes\n' "$part" $((0x$start)) $((0x$end)) $((0x$end - 0x$start))
  fi
done
# A program that swaps itself out keeps only its PSP, the start of the
# start-up code and the swap stub while a child runs.
if [ -n "$(sym swap_stub)" ]; then
  printf '  %-6s 0000-%04X %6d bytes stay while a child runs swapped out\n' stub \
    $((0x$(sym __swap_image_start))) $((0x$(sym __swap_image_start)))
fi
