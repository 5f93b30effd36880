#!/usr/bin/env python3
"""KELVOR and ORBLAX started in too little memory, in DOSBox.

LOADFIX -N PROG starts PROG with N KB taken from the bottom of free memory,
so that DOS gives it a block N KB smaller. Too small a block must leave no
trace: DOS refuses an .EXE whose header's minimum allocation does not fit
(ours reaches the end of the stack), and were it loaded all the same the
start-up would end with "Not enough memory" before writing a byte outside
its block. MEM walks DOS's memory chain and lists the upper memory block
behind it: a program that wrote over the chain's control block at
9FFF:0000 (as the .COM start-up did, which zeroed its data and painted its
stack first) leaves MEM without it.

A first run reads the free conventional memory from MEM; the sizes tried
lie around the limit each program's need gives (the paragraphs up to the
end of its stack, __program_paragraphs in its ELF), all where DOS still
has room for the file itself, and for ORBLAX also -612 and -596, the sizes
that wrote over the chain before. Each size runs in a DOSBox of its own:

  MEM > BEFORE.TXT, CLS, LOADFIX -N PROG > OUT.TXT, KEYFEED /S SCREEN.BIN,
  MEM > AFTER.TXT

Every size either runs (KELVOR without arguments to its usage screen, MEM
exactly as before; ORBLAX resident, MEM's upper, extended and expanded
memory as before) or leaves no trace: the program prints nothing but its
one line, and MEM is exactly as before. Smaller sizes run, larger ones do
not, and both are seen.

usage: loadfix_session.py DOS_DIR OBJ_DIR NM WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "dosbox"))
import dosbox_run  # noqa: E402
from process_group import stop_group  # noqa: E402

LINE = "Not enough memory"
USAGE = "Usage: ===>> KELVOR {port} {baud}"
# Around each program's limit, in KB.
AROUND = 3
ISSUE_SIZES = {"ORBLAX": [612, 596]}

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
    return ok


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def dosbox(work, files, lines, seconds=60):
    """One DOSBox with a fresh C: of files and RUN.BAT of lines; the folder."""
    c_dir = os.path.join(work, "c")
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(c_dir)
    for f in files:
        shutil.copy(f, c_dir)
    with open(os.path.join(c_dir, "RUN.BAT"), "w", newline="") as f:
        f.write("\r\n".join(["@ECHO OFF"] + lines + ["ECHO done > DONE.TXT", "EXIT"]) + "\r\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(dosbox_run.CONF)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = ["timeout", "-k", "3", str(seconds), "dosbox", "-conf", conf, "-c", 'mount c "%s"' % c_dir,
               "-c", "c:", "-c", "RUN.BAT", "-c", "exit"]
    for attempt in range(2):
        with open(os.path.join(work, "dosbox.log"), "w") as log:
            proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                    env=env, cwd=work, start_new_session=True)
            try:
                proc.wait(timeout=seconds + 5)
            except subprocess.TimeoutExpired:
                pass
            finally:
                if proc.poll() is None:
                    stop_group(proc, patience=3)
        if read(os.path.join(c_dir, "DONE.TXT")) is not None:
            break
        # A DOSBox that could not start (a loaded machine) gets one more go.
        if os.path.exists(os.path.join(c_dir, "BEFORE.TXT")) or attempt == 1:
            break
        print("DOSBox did not run its batch file; once more")
        time.sleep(0.5)
    return c_dir


def mem_lines(data):
    """MEM's lines, blanks squeezed; None when MEM wrote nothing."""
    if not data:
        return None
    return [" ".join(line.split()) for line in data.decode("latin-1").splitlines() if line.strip()]


def free_kb(lines):
    for line in lines or []:
        m = re.match(r"(\d+) Kb free conventional memory", line)
        if m:
            return int(m.group(1))
    return None


def screen_text(data):
    if not data or len(data) < 4000:
        return []
    chars = data[:4000:2].decode("cp437")
    return [chars[r * 80:(r + 1) * 80].rstrip() for r in range(25)]


def symbol(nm, elf, name):
    out = subprocess.run([nm, elf], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16)
    return None


def try_size(work, dos_dir, prog, kb):
    """True when the program ran at LOADFIX -kb, False when it left no
    trace, None when neither holds."""
    c_dir = dosbox(os.path.join(work, "%s_%d" % (prog.lower(), kb)),
                   [os.path.join(dos_dir, prog + ".EXE"), os.path.join(dos_dir, "KEYFEED.COM")],
                   ["MEM > BEFORE.TXT", "CLS", "LOADFIX -%d %s > OUT.TXT" % (kb, prog), "KEYFEED /S SCREEN.BIN",
                    "MEM > AFTER.TXT"])
    out = (read(os.path.join(c_dir, "OUT.TXT")) or b"").decode("latin-1").splitlines()
    # LOADFIX's own lines, around the program's.
    said = [line for line in out if not re.match(r"\d+ kb (allocated|freed)\.$", line.strip())]
    before = mem_lines(read(os.path.join(c_dir, "BEFORE.TXT")))
    after = mem_lines(read(os.path.join(c_dir, "AFTER.TXT")))
    screen = screen_text(read(os.path.join(c_dir, "SCREEN.BIN")))
    what = "%s at LOADFIX -%d" % (prog, kb)
    if not check(before is not None and after is not None, what + ": MEM ran before and after"):
        return None
    if not check(said in ([], [LINE]), what + ": prints nothing or its one line (got %r)" % said):
        return None
    ran = any(USAGE in row for row in screen) if prog == "KELVOR" else after != before
    if not ran:
        check(after == before, what + ": leaves no trace (%s); MEM as before (%r)"
              % ("its line" if said else "not loaded", after))
        return False
    check(said == [], what + ": runs without its line")
    if prog == "KELVOR":
        check(after == before, what + ": runs to its usage screen; MEM as before (%r)" % after)
    else:
        check(after[1:] == before[1:] and free_kb(after) is not None and free_kb(after) <= free_kb(before),
              what + ": resident; upper, extended and expanded memory as before (%r)" % after)
    return True


def main():
    dos_dir, obj_dir, nm, work = sys.argv[1:5]
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    probe = dosbox(os.path.join(work, "probe"), [], ["MEM > BEFORE.TXT"])
    free = free_kb(mem_lines(read(os.path.join(probe, "BEFORE.TXT"))))
    if not check(free is not None, "MEM reports the free conventional memory (%r KB)" % free):
        return 1
    for prog in ("ORBLAX", "KELVOR"):
        elf = os.path.join(obj_dir, prog.lower(), prog.lower() + ".elf")
        need = symbol(nm, elf, "__program_paragraphs")
        if not check(need is not None, "%s's need read from %s" % (prog, elf)):
            continue
        need_kb = (need * 16 + 1023) // 1024
        file_kb = (os.path.getsize(os.path.join(dos_dir, prog + ".EXE")) + 256 + 1023) // 1024
        limit = free - need_kb
        sizes = set(range(limit - AROUND, limit + AROUND + 1)) | set(ISSUE_SIZES.get(prog, []))
        # Beyond free - file_kb DOS itself refuses to load the file.
        sizes = sorted(kb for kb in sizes if 0 < kb < free - file_kb)
        print("%s: needs %d KB, file %d KB, %d KB free: LOADFIX sizes %s" % (prog, need_kb, file_kb, free, sizes))
        runs = [(kb, try_size(work, dos_dir, prog, kb)) for kb in sizes]
        ran = [kb for kb, r in runs if r is True]
        refused = [kb for kb, r in runs if r is False]
        check(ran and refused, "%s: over the sizes tried it both runs and does not" % prog)
        check(not ran or not refused or max(ran) < min(refused),
              "%s: every smaller size runs, no larger one does (ran %s, not %s)" % (prog, ran, refused))
        for kb in ISSUE_SIZES.get(prog, []):
            check(kb in refused, "%s: LOADFIX -%d leaves no trace" % (prog, kb))
    print("files kept in " + work)
    print("FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
