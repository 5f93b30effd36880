#!/bin/sh
# Links a program of a given BSS size with com.ld and the given --defsym
# options, and checks that the link succeeds or fails as expected.
#   link_layout.sh <c compiler> <ld> <com.ld> <work dir> <bss bytes> pass|fail [ld options...]
set -e
cc=$1 ld=$2 script=$3 work=$4 bss=$5 expect=$6
shift 6
mkdir -p "$work"
cat > "$work/entry.S" <<ASM
    .code16gcc
    .section .text.crt0, "ax"
    .globl _start
_start:
    movw \$0x4c00, %ax
    int \$0x21
    .bss
    .space $bss
ASM
"$cc" -m16 -march=i386 -c "$work/entry.S" -o "$work/entry.o"
if "$ld" -m elf_i386 --build-id=none -nostdlib -z noexecstack "$@" -T "$script" \
      -o "$work/out.elf" "$work/entry.o" > "$work/ld.txt" 2>&1; then
  result=pass
else
  result=fail
fi
cat "$work/ld.txt"
if [ "$result" != "$expect" ]; then
  echo "link: $result, expected $expect"
  exit 1
fi
if [ "$expect" = fail ] && ! grep -q "does not fit its 64 KB segment" "$work/ld.txt"; then
  echo "the link failed for another reason than the segment limit"
  exit 1
fi
echo "link: $result, as expected"
