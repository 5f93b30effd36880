#!/usr/bin/env python3
"""The MZ header exe.ld writes, over a sweep of code, BSS, heap and stack
sizes: TYPE shows the header's fixed fields before the identification
covers them, so none of their bytes may be one the teletype acts on (07h
beep, 08h, 09h, 0Ah, 0Dh, 1Ah end of text, 1Bh escape). For each layout
the header, read from the file's own bytes, must also still describe the
program: the file's size, no relocations, CS:IP = PSP:0100, a stack
segment other than the code segment whose SS:SP is the top of the stack
(__data_paragraph and __stack_end from the ELF), and a minimum allocation
the need, raised (if at all) only to the next count with clean bytes.

usage: header_bytes.py CC LD OBJCOPY NM EXE_LD WORK_DIR
"""
import os
import subprocess
import sys

HARMFUL = {0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1A, 0x1B}
KELVOR_LIKE = ["--defsym=__heap_size=2048", "--defsym=__stack_size=2048"]
SMALL_STACK = ["--defsym=__heap_size=0", "--defsym=__stack_size=512"]

# Code sizes put the data paragraph (the header's first choice of SS)
# across every high byte a 64 KB code segment gives, harmful ones among
# them; BSS sizes and the options put the top of the stack (SP) and the
# minimum allocation on harmful bytes too, and the file's page count on
# 7..10, 13, 26 and 27. A default heap puts the stack at the segment's top.
CODE_SIZES = list(range(0, 64001, 2999)) + [0x6F00, 0x7100, 0xA100, 0xA1F0, 0xD100, 3300, 4300, 6300, 13000]
LAYOUTS = [(1000, KELVOR_LIKE), (2700, KELVOR_LIKE), (20000, KELVOR_LIKE), (25000, KELVOR_LIKE),
           (1500, SMALL_STACK), (2900, SMALL_STACK), (1000, []), (30000, [])]


def word(data, at):
    return data[at] | data[at + 1] << 8


def clean(value):
    return (value & 0xFF) not in HARMFUL and (value >> 8) not in HARMFUL


def main():
    cc, ld, objcopy, nm, script, work = sys.argv[1:7]
    os.makedirs(work, exist_ok=True)
    failures = []
    tried = 0
    for code in CODE_SIZES:
        for bss, options in LAYOUTS:
            case = "code %d, BSS %d, %s" % (code, bss, " ".join(options) or "default heap and stack")
            source = os.path.join(work, "entry.S")
            with open(source, "w") as f:
                f.write('    .code16gcc\n    .section .text.crt0, "ax"\n    .globl _start\n_start:\n'
                        '    movw $0x4c00, %%ax\n    int $0x21\n    .text\n    .space %d\n'
                        '    .data\n    .byte 1\n    .bss\n    .space %d\n' % (code or 1, bss))
            obj, elf, exe = (os.path.join(work, n) for n in ("entry.o", "out.elf", "out.exe"))
            subprocess.run([cc, "-m16", "-march=i386", "-c", source, "-o", obj], check=True)
            linked = subprocess.run([ld, "-m", "elf_i386", "--build-id=none", "-nostdlib", "-z", "noexecstack",
                                     "--no-check-sections", "--no-warn-rwx-segments"] + options +
                                    ["-T", script, "-o", elf, obj], capture_output=True, text=True)
            if linked.returncode != 0:
                if "not fit" in linked.stderr:
                    continue  # too big for its segments: the layout cases check that message
                failures.append("%s: the link failed: %s" % (case, linked.stderr.strip()))
                continue
            tried += 1
            subprocess.run([objcopy, "-O", "binary", elf, exe], check=True)
            data = open(exe, "rb").read()
            sym = {}
            for line in subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout.splitlines():
                parts = line.split()
                if len(parts) == 3:
                    sym[parts[2]] = int(parts[0], 16)
            problems = []
            harmful = ["%02Xh at %d" % (b, i) for i, b in enumerate(data[:28]) if b in HARMFUL]
            if harmful:
                problems.append("harmful bytes in the fixed fields: " + ", ".join(harmful))
            last, pages = word(data, 2), word(data, 4)
            if pages * 512 - (512 - last if last else 0) != len(data):
                problems.append("the header gives %d pages and %d bytes, the file has %d" % (pages, last, len(data)))
            header = word(data, 8) * 16
            if word(data, 6) != 0 or word(data, 20) != 0x100 or word(data, 22) != 0xFFF0:
                problems.append("relocations, IP or CS changed")
            ss, sp = word(data, 14), word(data, 16)
            top = (sym["__data_paragraph"] - 0x10) * 16 + sym["__stack_end"]
            if ss == 0xFFF0 or ss * 16 + (sp or 0x10000) != top or sp == 1:
                problems.append("SS:SP %04X:%04X is not the top of the stack (%X from the load segment)" % (ss, sp, top))
            load_paragraphs = (len(data) - header + 15) // 16
            need = sym["__program_paragraphs"] - 0x10 - load_paragraphs
            least = need
            while not clean(least):
                least += 1
            if word(data, 10) != least:
                problems.append("the minimum allocation is %d, not the need %d raised to the first count with "
                                "clean bytes, %d" % (word(data, 10), need, least))
            for p in problems:
                failures.append("%s: %s" % (case, p))
    print("%d layouts linked and checked" % tried)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures or tried == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
