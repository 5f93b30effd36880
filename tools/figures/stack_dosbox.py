"""How deep KELVOR uses its stack, measured in DOSBox with STACKUSE.COM.

One headless run, bounded in time: KELVOR.EXE 2 9600 under the rig's key
feeder, COM2 on a null modem to a TCP listener of ours (so that S runs its
whole course), and STACKUSE.COM in the folder in place of every outside
program that KELVOR runs through COMSPEC: ORBLAX (T), BIMODEM (C, O in the
options menu, and S's transfer run) and BIPATH (E). The keys go through
Get-Pick and Put-Pick with tags and a description, D, V, T, the options
menu with every command and all help pages, S with its alarm, and E last
(D first, so that the entries stay in BIMODEM.PTH for V to show).
Each STACKUSE run appends the deepest use so far; the last line covers the
whole session up to E.

Prints the lines of STACKUSE.TXT, then "deepest <bytes> of <bytes>", or
"failed: <why>".
Usage: stack_dosbox.py <build dir> <work dir> [timeout seconds]
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(HERE, "..", "dosbox"))
sys.path.insert(0, os.path.join(ROOT, "tests", "serial", "dosbox"))
import dosbox_run  # noqa: E402
import key_script  # noqa: E402
from tcp_peer import tcp_peer  # noqa: E402

KEYS = """\
idle 1
key d
idle 1
key g
line FILES.LST
key space
key down
key space
key pgdn
key space
key esc
idle 1
key p
line C:
line *.TXT
key space
line An upload with a description of some length
key down
key space
line
key esc
idle 1
key v
key x
idle 1
key t
idle 1
key o
idle 2
key c
idle 1
key o
key x
idle 1
key h
key x
key esc
key x
key x
idle 1
key ?
key x
idle 1
key esc
idle 1
key s
key x
idle 1
key e
idle 1
key esc
"""

LISTING = os.path.join(ROOT, "tests", "picking", "dosbox", "FILES.LST")
UPLOADS = [os.path.join(ROOT, "tests", "picking", "dosbox", n) for n in ("A.TXT", "B.TXT", "C.DOC")]


def symbols(nm, elf):
    out = subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout
    table = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3:
            table[words[2]] = int(words[0], 16)
    return table


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, work = sys.argv[1], sys.argv[2]
    timeout = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    nm = os.environ.get("NM", "nm")
    dos = os.path.join(build, "dos")
    stackuse = os.path.join(dos, "STACKUSE.COM")
    keyfeed = os.path.join(dos, "KEYFEED.COM")
    kelvor = os.path.join(dos, "KELVOR.EXE")
    elf = os.path.join(build, "dos_obj", "kelvor", "kelvor.elf")
    for f in (stackuse, keyfeed, kelvor, elf):
        if not os.path.exists(f):
            print("failed: %s is not built" % f)
            return 1
    if shutil.which("dosbox") is None:
        print("failed: dosbox is not installed")
        return 1
    sym = symbols(nm, elf)
    files_dir = os.path.join(work, "files")
    if os.path.exists(files_dir):
        shutil.rmtree(files_dir)
    os.makedirs(files_dir)
    with open(os.path.join(files_dir, "STACK.TXT"), "w") as f:
        f.write("%X %X %X %X\n" % (sym["__stack_start"], sym["__stack_end"], sym["stack_paint"],
                                   sym["__data_paragraph"]))
    files = [os.path.join(files_dir, "STACK.TXT"), LISTING] + UPLOADS
    for name in ("ORBLAX.EXE", "BIMODEM.COM", "BIPATH.COM"):
        path = os.path.join(files_dir, name)
        shutil.copyfile(stackuse, path)
        files.append(path)

    peer = tcp_peer(timeout + 10)
    try:
        dosbox_run.CONF = dosbox_run.CONF.replace(
            "serial2=disabled",
            "serial2=nullmodem server:127.0.0.1 port:%d transparent:1" % peer.port)
        run = os.path.join(work, "kelvor")
        result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed,
                                bytes(key_script.compile_script(KEYS).code),
                                files, "2 9600", timeout)
    finally:
        peer.stop()
    path = os.path.join(run, "c", "STACKUSE.TXT")
    if not os.path.exists(path):
        print("failed: %s, no STACKUSE.TXT" % result)
        return 1
    lines = open(path, newline="").read().split("\r\n")
    deepest = None
    runs = 0
    for line in lines:
        if not line:
            continue
        print(line)
        m = re.match(r"KELVOR stack deepest use (\d+) of (\d+) bytes$", line)
        if m:
            runs += 1
            deepest = (int(m.group(1)), int(m.group(2)))
    if runs != 5 or result != "exit 0":
        print("failed: %s, %d of the 5 outside programs measured" % (result, runs))
        return 1
    print("deepest %d of %d" % deepest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
