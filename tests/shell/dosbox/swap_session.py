"""KELVOR.EXE's swap in DOSBox.

Memory: MEMFREE.COM runs as BIPATH.COM under KELVOR (key E) with DOSBox's
default XMS and EMS (the image goes to XMS), with XMS off (EMS), with both
off (a swap file in C:\\) and with both off and TEMP on a full floppy (no
swap). Each run must end with status 0 and leave no swap file behind (in
C:, nor on the full floppy, where the file could not be written whole); the
three swapped children get the same memory, and that is the unswapped
child's plus exactly the image (the paragraphs from __swap_image_start in
the code segment to the top of the stack in the data segment, which starts
__data_paragraph paragraphs after the PSP).

Coming back: J's shell loads ORBLAX, which stays resident above the stub,
so KELVOR comes back in the free memory above it and its menu works on
(a second J, whose environment takes the freed old block, then a Get-Pick
tag that must land in BIMODEM.PTH, then ESC); and J's shell keeps all but 29 KB with LOADFIX,
so no block can take KELVOR: it prints its one line and ends with 0; and
with XMS and EMS off, J's shell deletes the swap file, lengthens it or
writes it over with 70 KB of CCh (DAYPROBE.COM): KELVOR says its image is
lost, leaves no file and ends with 0."""

import argparse
import os
import sys


def symbol(elf, name, nm):
    import subprocess
    for line in subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout.splitlines():
        words = line.split()
        if len(words) == 3 and words[2] == name:
            return int(words[0], 16)
    raise KeyError(name)


def screen_text(path):
    d = open(path, "rb").read()
    return ["".join(chr(d[r * 160 + c * 2]) for c in range(80)).rstrip() for r in range(25)]


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--figures", required=True, help="tools/figures")
    p.add_argument("--dos", required=True, help="the folder of the built .COM files")
    p.add_argument("--elf", required=True, help="kelvor.elf")
    p.add_argument("--nm", default="nm")
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    a = p.parse_args()
    sys.path.insert(0, a.rig)
    sys.path.insert(0, a.figures)
    import dosbox_run
    import fat_check
    import key_script
    import memfree_dosbox as m
    missing = dosbox_run.missing_tools_status(
        [t for t in ("dosbox", "mkfs.fat", "mcopy", "mdir", "fsck.fat") if not m.shutil.which(t)])
    if missing is not None:
        return missing

    kelvor = os.path.join(a.dos, "KELVOR.EXE")
    keyfeed = os.path.join(a.dos, "KEYFEED.COM")
    memfree = os.path.join(a.dos, "MEMFREE.COM")
    os.makedirs(a.work, exist_ok=True)
    failures = []

    keys = bytes(key_script.compile_script(m.KELVOR_KEYS).code)
    floppy = m.full_floppy(os.path.join(a.work, "full.img"))
    runs = [("xms", m.conf_with(True, True)), ("ems", m.conf_with(False, True)),
            ("disk", m.conf_with(False, False)),
            ("unswapped", m.conf_with(False, False, ['imgmount e "%s" -t floppy' % floppy, "set TEMP=E:\\"]))]
    child = {}
    for name, conf in runs:
        run = os.path.join(a.work, name)
        result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, keys, ["BIPATH.COM=" + memfree],
                                "2 9600", a.timeout, conf=conf)
        c_dir = os.path.join(run, "c")
        left = sorted(os.listdir(c_dir))
        print("%s: %s, folder %s" % (name, result, " ".join(left)))
        if result != "exit 0":
            failures.append("%s: KELVOR ended with %r" % (name, result))
        if left != ["BIPATH.COM", "KELVOR.EXE", "MEMFREE.TXT"]:
            failures.append("%s: the folder holds %s" % (name, left))
        if "MEMFREE.TXT" in left:
            child[name] = m.parse(os.path.join(c_dir, "MEMFREE.TXT"))["child block"]
            print("  the child got %d bytes" % child[name])
    # The file that could not be written whole is gone from the full disk.
    listing = m.subprocess.run(["mdir", "-b", "-i", floppy, "::"], capture_output=True, text=True).stdout.split()
    if [os.path.basename(f).upper() for f in listing] != ["FILL.DAT"]:
        failures.append("unswapped: the full floppy holds %s" % listing)
    failures += fat_check.fsck_failures(floppy, "unswapped: the full floppy")
    if len(child) == 4:
        image = (symbol(a.elf, "__data_paragraph", a.nm) + (symbol(a.elf, "__stack_end", a.nm) + 15) // 16
                 - symbol(a.elf, "__swap_image_start", a.nm) // 16) * 16
        for name in ("ems", "disk"):
            if child[name] != child["xms"]:
                failures.append("%s: the child got %d bytes, with XMS %d" % (name, child[name], child["xms"]))
        if child["xms"] - child["unswapped"] != image:
            failures.append("swapping gave the child %d bytes more, the image is %d"
                            % (child["xms"] - child["unswapped"], image))

    # After the move the old block is free, and the second J's environment
    # is the first block DOS allocates (first fit): it lands where the old
    # PSP kept its handle table. KELVOR's files must still open (its PSP's
    # pointer to the table, at 34h, follows the move): a Get-Pick tag after
    # it lands in BIMODEM.PTH.
    back = ("idle 1\nkey j\nidle 1\nline orblax\nline exit\nidle 1\ncapture back\n"
            "key j\nidle 1\nline exit\nidle 1\ncapture again\n"
            "key g\nline LIST.TXT\nkey space\nkey esc\nidle 1\nkey esc\n")
    run = os.path.join(a.work, "resident")
    listing = os.path.join(a.work, "LIST.TXT")
    with open(listing, "wb") as f:
        f.write(b"named.zip  1024\r\n")
    result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, bytes(key_script.compile_script(back).code),
                            [os.path.join(a.dos, "ORBLAX.EXE"), listing], "2 9600", a.timeout,
                            conf=m.conf_with(True, True))
    print("resident: %s" % result)
    if result != "exit 0":
        failures.append("resident: KELVOR ended with %r" % result)
    for n, capture in enumerate(("back", "again")):
        path = os.path.join(run, "rig", "CAP%02d.BIN" % n)
        if not os.path.exists(path) or not any("Kelvor v 1.3" in row for row in screen_text(path)):
            failures.append("resident: no main menu after ORBLAX stayed resident (capture %s)" % capture)
    entry = (b"D" + b" " * 7 + b"NAMED.ZIP".ljust(80)).ljust(248)
    path_file = os.path.join(run, "c", "BIMODEM.PTH")
    got = open(path_file, "rb").read() if os.path.exists(path_file) else b"<missing>"
    if got != entry:
        failures.append("resident: after the move and a second J, the tag left BIMODEM.PTH %r" % got[:40])

    # LOADFIX keeps 575 KB of the 605 KB J's shell has: the rest is less
    # than KELVOR's 43 KB, and enough for the feeder's final capture.
    lost = "idle 1\nkey j\nidle 1\nline loadfix -575\nline exit\nidle 1\nkey esc\n"
    run = os.path.join(a.work, "no_room")
    result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, bytes(key_script.compile_script(lost).code),
                            [], "2 9600", a.timeout, conf=m.conf_with(True, True))
    print("no room: %s" % result)
    if result != "exit 0":
        failures.append("no room: KELVOR ended with %r" % result)
    final = os.path.join(run, "rig", "FINAL.BIN")
    line = "KELVOR could not come back: a resident program took its memory."
    rows = screen_text(final) if os.path.exists(final) else []
    if line not in rows:
        failures.append("no room: the final screen lacks %r" % line)

    # The swap file (KVSW, the stub's PSP segment, the run's cookie) deleted
    # from J's shell: the image cannot come back.
    gone = "idle 1\nkey j\nidle 1\nline del kvsw*.*\nline exit\nidle 1\nkey esc\n"
    run = os.path.join(a.work, "file_deleted")
    result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, bytes(key_script.compile_script(gone).code),
                            [], "2 9600", a.timeout, conf=m.conf_with(False, False))
    print("file deleted: %s" % result)
    if result != "exit 0":
        failures.append("file deleted: KELVOR ended with %r" % result)
    final = os.path.join(run, "rig", "FINAL.BIN")
    line = "KELVOR could not come back: its swapped-out image is lost."
    rows = screen_text(final) if os.path.exists(final) else []
    if line not in rows:
        failures.append("file deleted: the final screen lacks %r" % line)

    # The swap file lengthened, or written over with 70 KB of CCh, from J's
    # shell: the image that would come back is not KELVOR's.
    for what in ("LONGER", "CC"):
        spoil = "idle 1\nkey j\nidle 1\nline dayprobe /%s\nline exit\nidle 1\nkey esc\n" % what
        run = os.path.join(a.work, "file_" + what.lower())
        result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, bytes(key_script.compile_script(spoil).code),
                                [os.path.join(a.dos, "DAYPROBE.COM")], "2 9600", a.timeout,
                                conf=m.conf_with(False, False))
        print("file %s: %s" % (what, result))
        if result != "exit 0":
            failures.append("file %s: KELVOR ended with %r" % (what, result))
        final = os.path.join(run, "rig", "FINAL.BIN")
        rows = screen_text(final) if os.path.exists(final) else []
        if line not in rows:
            failures.append("file %s: the final screen lacks %r" % (what, line))
        left = sorted(os.listdir(os.path.join(run, "c")))
        if left != ["DAYPROBE.COM", "KELVOR.EXE"]:
            failures.append("file %s: the folder holds %s" % (what, left))

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
