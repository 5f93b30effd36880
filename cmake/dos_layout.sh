#!/bin/sh
# Prints the size of a DOS program and the layout of its segments, from
# the symbols that platform/dos/com.ld and exe.ld define: for an .EXE its
# code segment (the PSP and the code) and its data segment (data, BSS,
# heap, stack), for a .COM its one segment, each with the bytes left in
# it. Fails when a segment overflows its 64 KB.
elf=$1
program=$2
sym() { "${NM:-nm}" "$elf" | awk -v s="$1" '$3 == s { print $1 }'; }
value() { v=$(sym "$1"); [ -n "$v" ] && echo $((0x$v)); }
size=$(stat -c %s "$program")
printf "%s: %d bytes\n" "$(basename "$program" .new)" "$size"
text_end=$(value __text_end)
stack_end=$(value __stack_end)
data_paragraph=$(value __data_paragraph)
status=0
segment() {  # name, from, to
  left=$((65536 - $3))
  printf '  %-13s %04X-%04X %6d bytes, %6d bytes left\n' "$1" "$2" $(($3 - 1)) $(($3 - $2)) "$left"
  if [ "$left" -lt 0 ]; then
    echo "$(basename "$program"): the $1 overflows its 64 KB" >&2
    status=1
  fi
}
if [ "${data_paragraph:-0}" -ne 0 ]; then
  segment "code segment" 0 "$text_end"
  segment "data segment" "$(value __data_start)" "$stack_end"
  printf '  %-13s %04X (PSP + %04X paragraphs)\n' "data at" "$data_paragraph" "$data_paragraph"
else
  segment "segment" 0 "$stack_end"
fi
for part in text data bss heap stack; do
  start=$(value "__${part}_start")
  end=$(value "__${part}_end")
  if [ -n "$start" ] && [ -n "$end" ]; then
    printf '    %-6s %04X-%04X %6d bytes\n' "$part" "$start" "$end" $((end - start))
  fi
done
# A program that swaps itself out keeps only its PSP, the start of the
# start-up code and the swap stub while a child runs.
if [ -n "$(sym swap_stub)" ]; then
  printf '  %-13s 0000-%04X %6d bytes stay while a child runs swapped out\n' stub \
    $(($(value __swap_image_start) - 1)) "$(value __swap_image_start)"
fi
exit $status
