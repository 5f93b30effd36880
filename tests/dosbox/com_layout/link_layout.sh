#!/bin/sh
# Links a program of a given code and BSS size with com.ld or exe.ld and
# the given options, and checks that the link succeeds or fails as
# expected, and fails for a segment's limit.
#   link_layout.sh <c compiler> <ld> <com.ld|exe.ld> <work dir> <code bytes> <bss bytes> pass|fail [ld options...]
set -e
cc=$1 ld=$2 script=$3 work=$4 code=$5 bss=$6 expect=$7
shift 7
mkdir -p "$work"
cat > "$work/entry.S" <<ASM
    .code16gcc
    .section .text.crt0, "ax"
    .globl _start
_start:
    movw \$0x4c00, %ax
    int \$0x21
    .text
    .space $code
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
if [ "$expect" = fail ] && ! grep -q "not fit .* 64 KB segment" "$work/ld.txt"; then
  echo "the link failed for another reason than the segment limit"
  exit 1
fi
echo "link: $result, as expected"
