"""KELVOR.EXE's Get-Pick in DOSBox on a full drive: a 360 KB FAT image made
with mkfs.fat, filled with mtools to its last byte, mounted with DOSBox's
imgmount, so that DOSBox's own FAT code meets the full disk. BIMODEM.PTH
holds 16 entries (3968 bytes, 128 bytes short of its fourth cluster), and
the work files already hold a cluster each. Two tags: each is told on row
25 as not saved: the drive is full (the work files are deleted and made
again, in the clusters they held, so each tag reaches the entry, whose
cluster is not free), neither row is echoed, and BIMODEM.PTH is afterwards byte for byte
what it was: DOSBox's FAT code cannot cut a file back, so an entry begun
in the last cluster's slack would stay as a partial entry. The image ends
with fsck.fat -n finding nothing."""

import argparse
import os
import re
import shutil
import subprocess
import sys

ENTRIES = 16
LISTING = b"readme.txt   1024  Read me first\r\nfile.zip    98304  A file\r\n"


def path_entry(name):
    return (b"D" + b" " * 7 + name.ljust(12)).ljust(248)


def tool(args):
    return subprocess.run(args, check=True, capture_output=True, timeout=30).stdout.decode("ascii", "replace")


def bytes_free(image):
    listing = tool(["mdir", "-i", image, "::"])
    found = re.search(r"([\d ]+) bytes free", listing)
    return int(found.group(1).replace(" ", "")) if found else -1


def make_full_image(image, kelvor, scratch, before):
    os.makedirs(scratch, exist_ok=True)
    tool(["mkfs.fat", "-C", image, "360"])
    files = {"KELVOR.EXE": open(kelvor, "rb").read(), "LIST.TXT": LISTING, "BIMODEM.PTH": before,
             "KELVOR0.LST": b"x" * 24, "KELVOR1.PTH": b"OLDNAME.ZIP"}
    for name, data in files.items():
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        tool(["mcopy", "-i", image, path, "::" + name])
    filler = os.path.join(scratch, "FILLER.BIN")
    with open(filler, "wb") as f:
        f.write(b"\xF6" * bytes_free(image))
    tool(["mcopy", "-i", image, filler, "::FILLER.BIN"])
    return bytes_free(image)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--kelvor", required=True)
    p.add_argument("--keyfeed", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    a = p.parse_args()

    sys.path.insert(0, a.rig)
    import dosbox_run
    import key_script
    from fat_check import fsck_failures
    from session_compare import row_text, text_page
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing
    absent = [t for t in ("mkfs.fat", "mcopy", "mdir", "fsck.fat") if not shutil.which(t)]
    if absent:
        return dosbox_run.missing_tools_status(absent)

    before = b"".join(path_entry(b"OLD%02d.ZIP" % i) for i in range(ENTRIES))
    scratch = a.work + "-image"
    image = os.path.join(scratch, "FULL.IMG")
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    free = make_full_image(image, a.kelvor, scratch, before)
    failures = []
    if free != 0:
        failures.append("the image still has %d bytes free" % free)

    script = key_script.compile_script(
        "line LIST.TXT\nkey space\ncapture first\nkey down\nkey space\ncapture second\nkey esc\nkey esc\n")
    # KELVOR runs from the image, on whose drive its files then are.
    result = dosbox_run.run(a.work, a.kelvor, "KELVOR", a.keyfeed, script.code, ["FULL.IMG=" + image],
                            "g /", a.timeout, before=["IMGMOUNT E C:\\FULL.IMG -t floppy", "E:"])
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)

    causes = {"first": "Pick not saved: the drive is full",
              "second": "Pick not saved: the drive is full"}
    for number, name, row, listed in ((0, "first", 0, "readme.txt"), (1, "second", 1, "file.zip")):
        message = causes[name]
        path = os.path.join(a.work, "rig", "CAP%02d.BIN" % number)
        page = text_page(path)
        if page is None:
            failures.append("no capture %s" % name)
            continue
        bar = row_text(page, 24)
        print("%s tag, row 25: %r" % (name, bar.rstrip()))
        if not bar.startswith(message) or page[24 * 160 + 1] != 0x4F:
            failures.append("after the %s tag row 25 shows %r" % (name, bar.rstrip()))
        if not row_text(page, row).startswith(listed):
            failures.append("the %s tagged row was echoed: %r" % (name, row_text(page, row).rstrip()))

    after_image = os.path.join(a.work, "c", "FULL.IMG")
    out = os.path.join(scratch, "AFTER.PTH")
    try:
        tool(["mcopy", "-n", "-i", after_image, "::BIMODEM.PTH", out])
        after = open(out, "rb").read()
    except subprocess.CalledProcessError as e:
        after = b"<unreadable: %s>" % str(e).encode()
    if after != before:
        failures.append("BIMODEM.PTH is %d bytes, not its %d bytes from before (%r)"
                        % (len(after), len(before), after[len(before):][:40]))

    failures += fsck_failures(after_image, "the image after the session")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
