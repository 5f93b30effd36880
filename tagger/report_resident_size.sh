#!/bin/sh
# Prints how much of ORBLAX stays in memory: from the program segment
# prefix to the top of its stack, in the paragraphs that resident_paragraphs
# asks DOS to keep (the PSP and the code up to the data segment, then the
# end of the stack plus 16, shifted right by 4), and the regions it holds,
# read from the linked image (NM: the nm to use). Offsets are the data
# segment's.
elf=$1
sym() { "${NM:-nm}" "$elf" | awk -v s="$1" '$3 == s { print $1 }'; }
heap=$((0x$(sym __heap_start)))
stack=$((0x$(sym __stack_start)))
top=$((0x$(sym __stack_end)))
data=$((0x$(sym __data_paragraph)))
paragraphs=$((data + ((top + 16) >> 4)))
printf 'ORBLAX resident: %d bytes, %d paragraphs (data segment at PSP + %d paragraphs, static data end %04X, heap %d, stack %d bytes, stack top %04X)\n' \
  $((paragraphs * 16)) "$paragraphs" "$data" "$heap" $((stack - heap)) $((top - stack)) "$top"
