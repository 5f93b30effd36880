#!/bin/sh
# Prints how much of ORBLAX stays in memory: from the program segment
# prefix to the top of its stack, in the paragraphs that resident_paragraphs
# asks DOS to keep (the end of static data plus heap and stack, plus 16,
# shifted right by 4).
elf=$1
sym() { nm "$elf" | awk -v s="$1" '$3 == s { print $1 }'; }
heap=$((0x$(sym __heap_start)))
top=$((heap + 16384 + 4096))
paragraphs=$(((top + 16) >> 4))
printf 'ORBLAX resident: %d bytes, %d paragraphs (static data end %04X, stack top %04X)\n' \
  $((paragraphs * 16)) "$paragraphs" "$heap" "$top"
