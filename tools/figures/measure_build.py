#!/usr/bin/env python3
"""The figures the host can measure from a build, one "<name> <value>" a line.

Reads the DOS programs the build made from <build dir>/figures/programs.txt
(written by the build: "<program> <file> <linked image>" a line) and
measures, from the files and the symbols of the linked images (nm,
objdump):

  <program>.file             the program's file name (KELVOR.EXE, ...)
  <program>.size             its size in bytes
  <program>.sha256           its SHA-256, to tell whether a DOSBox figure
                             was measured on this very program
  <program>.code_segment     bytes of its code segment in use (the PSP,
                             the code), and
  <program>.code_left        the bytes left in it
  <program>.data_segment     bytes of its data segment in use (static and
                             zeroed data, heap, stack), and
  <program>.data_left        the bytes left in it
  kelvor.kept_swapped        bytes KELVOR keeps while a child runs with it
                             swapped out: prefix, start-up code, swap stub
  kelvor.kept_unswapped      bytes it keeps unswapped, in whole paragraphs,
  kelvor.image                 of them the prefix, code and static data
  kelvor.static_data           (the static and zeroed data alone),
  kelvor.heap                  the heap
  kelvor.stack                 and the stack
  kelvor.isr_real_mode       the real-mode instructions of COM2's entry,
                             the service and the port helpers on the
                             receive path, up to the IRET (isr_path.py)
  orblax.resident            bytes ORBLAX keeps resident: the paragraphs
  orblax.resident_paragraphs   resident_paragraphs asks DOS to keep,
  orblax.data_paragraph        the paragraphs before its data segment,
  orblax.static_end          the end of its static data,
  orblax.heap, orblax.stack  its heap and stack
  kelvor.heap_bytes, kelvor.stack_bytes, orblax.heap_bytes, orblax.stack_bytes
                             the sizes the headers give (shell/program_memory.h,
                             tagger/orblax.h), which the link is made with

A program that was not built gives "skipped <program> <why>" instead.
Usage: measure_build.py <build dir> [--nm NM] [--out FILE]
(--out: also writes the lines to FILE, whole or not at all)"""
import argparse
import hashlib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The receive path of one byte on COM2 (isr_path.py explains the letters).
COM2_RECEIVE_PATH = "NTT TT NTT NTN  TNTNNN NNTT N"

HEADERS = {
    "kelvor": (os.path.join(ROOT, "shell", "program_memory.h"), "kelvor_heap_bytes", "kelvor_stack_bytes"),
    "orblax": (os.path.join(ROOT, "tagger", "orblax.h"), "orblax_heap_bytes", "orblax_stack_bytes"),
}


def programs(build):
    """{program: (file, elf)} as the build lists them."""
    listed = {}
    path = os.path.join(build, "figures", "programs.txt")
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                listed[fields[0]] = (fields[1], fields[2])
    return listed


def symbols(nm, elf):
    out = subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout
    table = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3:
            table[fields[2]] = int(fields[0], 16)
    return table


def header_constant(path, name):
    with open(path) as f:
        m = re.search(r"^\s*%s\s*=\s*([0-9]+)" % name, f.read(), re.M)
    if not m:
        raise SystemExit("%s does not give %s = <number>" % (path, name))
    return int(m.group(1))


def measure(build, nm):
    lines = []
    listed = programs(build)
    for name in ("kelvor", "orblax"):
        header, heap_name, stack_name = HEADERS[name]
        lines.append(("%s.heap_bytes" % name, header_constant(header, heap_name)))
        lines.append(("%s.stack_bytes" % name, header_constant(header, stack_name)))
        program, elf = listed.get(name, (None, None))
        if program is None:
            lines.append(("skipped", "%s not part of this build (KELVOR_DOS=OFF?)" % name))
            continue
        if not os.path.isfile(program) or not os.path.isfile(elf):
            lines.append(("skipped", "%s not built: no %s" % (name, program)))
            continue
        with open(program, "rb") as f:
            data = f.read()
        lines.append(("%s.file" % name, os.path.basename(program)))
        lines.append(("%s.size" % name, len(data)))
        lines.append(("%s.sha256" % name, hashlib.sha256(data).hexdigest()))
        s = symbols(nm, elf)
        # Offsets of the heap and stack are the data segment's; the data
        # segment starts __data_paragraph paragraphs after the PSP, and the
        # code segment is the PSP's (code from 100h up to __text_end).
        heap, stack, top = s["__heap_start"], s["__stack_start"], s["__stack_end"]
        data = s["__data_paragraph"] * 16
        data_start = s["__data_start"]
        lines.append(("%s.code_segment" % name, s["__text_end"]))
        lines.append(("%s.code_left" % name, 65536 - s["__text_end"]))
        lines.append(("%s.data_segment" % name, top - data_start))
        lines.append(("%s.data_left" % name, 65536 - top))
        if name == "kelvor":
            lines.append(("kelvor.kept_swapped", s["__swap_image_start"]))
            lines.append(("kelvor.kept_unswapped", data + (top + 15) // 16 * 16))
            lines.append(("kelvor.image", data + heap))
            lines.append(("kelvor.static_data", heap - data_start))
            lines.append(("kelvor.heap", stack - heap))
            lines.append(("kelvor.stack", top - stack))
            count = subprocess.run([sys.executable, os.path.join(HERE, "isr_path.py"), elf, "com2_handler",
                                    COM2_RECEIVE_PATH, "--service", "com_service"],
                                   capture_output=True, text=True)
            if count.returncode == 0 and count.stdout.strip().isdigit():
                lines.append(("kelvor.isr_real_mode", int(count.stdout.strip())))
            else:
                lines.append(("skipped", "kelvor.isr_real_mode: isr_path.py failed: %s"
                              % (count.stderr.strip() or count.stdout.strip())))
        else:
            # resident_paragraphs: the PSP and the code up to the data
            # segment, then the end of the stack plus 16, shifted right by 4.
            paragraphs = s["__data_paragraph"] + ((top + 16) >> 4)
            lines.append(("orblax.resident", paragraphs * 16))
            lines.append(("orblax.resident_paragraphs", paragraphs))
            lines.append(("orblax.data_paragraph", s["__data_paragraph"]))
            lines.append(("orblax.static_end", "%04X" % heap))
            lines.append(("orblax.heap", stack - heap))
            lines.append(("orblax.stack", top - stack))
    return lines


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build")
    p.add_argument("--nm", default=os.environ.get("NM", "nm"))
    p.add_argument("--out")
    a = p.parse_args()
    text = "".join("%s %s\n" % line for line in measure(a.build, a.nm))
    sys.stdout.write(text)
    if a.out:
        with open(a.out + ".new", "w") as f:
            f.write(text)
        os.replace(a.out + ".new", a.out)


if __name__ == "__main__":
    main()
