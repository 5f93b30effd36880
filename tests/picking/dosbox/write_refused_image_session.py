"""KELVOR.EXE in DOSBox on FAT images where a file it writes must be left
alone: 360 KB images made with mkfs.fat and mtools, mounted with DOSBox's
imgmount, whose FAT code does not refuse a write to a read-only file nor
a create over a directory's name. One image a case:

  read_only:   BIMODEM.PTH of two entries (496 bytes), attribute 21h
               (mattrib +r): Get-Pick's Space shows "Pick not saved:
               BIMODEM.PTH is read-only or not a file" and the row is not
               echoed; D shows "D (empty BIMODEM.PTH) not saved: ..." and
               the ESC after it leaves KELVOR;
  tag_dir:     a directory named KELVOR0.LST (the tag file): Space shows
               "Pick not saved: the tag or name file could not be
               written", nothing echoed;
  names_dir:   a directory named KELVOR1.PTH (the name file): the same;
  listing_dir: a directory named KELVOR.DIR (Put-Pick's listing of the
               upload directory): Put-Pick shows "File list not saved:
               KELVOR.DIR cannot be created here".

After each: status 0, BIMODEM.PTH byte for byte and attribute as it was,
each of these names once in the root directory (mdir), the directory
still a directory, and fsck.fat -n finds nothing."""

import argparse
import os
import re
import shutil
import subprocess
import sys

LISTING = b"readme.txt   1024  Read me first\r\nfile.zip    98304  A file\r\n"
# BIMODEM.CFG: the upload directory at offset 41, ended by a blank.
CONFIG = b" " * 41 + b"E:\\UP " + b" " * 40


def download(name):
    return (b"D" + b" " * 7 + name.ljust(12)).ljust(248)


BEFORE = download(b"OLD1.ZIP") + download(b"OLD2.ZIP")
LOCKED = "BIMODEM.PTH is read-only or not a file"
UNWRITTEN = "the tag or name file could not be written"
GET_PICK = "key g\nline LIST.TXT\nkey space\ncapture tag\nkey esc\n"

# (name, attributes of BIMODEM.PTH, a directory in a work file's place,
#  key script, {capture: what row 25 starts with})
CASES = [
    ("read_only", ["+r"], None, GET_PICK + "idle 1\nkey d\nidle 1\ncapture d\nkey esc\n",
     {"tag": "Pick not saved: " + LOCKED, "d": "D (empty BIMODEM.PTH) not saved: " + LOCKED}),
    ("tag_dir", [], "KELVOR0.LST", GET_PICK + "idle 1\nkey esc\n", {"tag": "Pick not saved: " + UNWRITTEN}),
    ("names_dir", [], "KELVOR1.PTH", GET_PICK + "idle 1\nkey esc\n", {"tag": "Pick not saved: " + UNWRITTEN}),
    ("listing_dir", [], "KELVOR.DIR", "key p\nkey enter\nidle 1\ncapture listing\nkey esc\nidle 1\nkey esc\n",
     {"listing": "File list not saved: KELVOR.DIR cannot be created here"}),
]


def tool(args):
    return subprocess.run(args, check=True, capture_output=True, timeout=30).stdout.decode("ascii", "replace")


def make_image(image, kelvor, scratch, attributes, folder):
    tool(["mkfs.fat", "-C", image, "360"])
    tool(["mmd", "-i", image, "::UP"])
    for name, data in (("KELVOR.EXE", open(kelvor, "rb").read()), ("LIST.TXT", LISTING),
                       ("BIMODEM.CFG", CONFIG), ("BIMODEM.PTH", BEFORE), ("UP/A.ZIP", b"a" * 100)):
        path = os.path.join(scratch, name.replace("/", "_"))
        with open(path, "wb") as f:
            f.write(data)
        tool(["mcopy", "-i", image, path, "::" + name])
    if attributes:
        tool(["mattrib", "-i", image] + attributes + ["::BIMODEM.PTH"])
    if folder:
        tool(["mmd", "-i", image, "::" + folder])


def root_names(image):
    """(name, is a directory) of every root directory entry, from mdir's
    listing: the name in columns 1-8, the extension in 10-12, then the
    size or <DIR>."""
    names = []
    for line in tool(["mdir", "-i", image, "::"]).splitlines():
        rest = line[13:].split()
        if len(line) > 13 and line[0] != " " and rest and (rest[0] == "<DIR>" or rest[0][0].isdigit()):
            base, ext = line[0:8].strip(), line[9:12].strip()
            names.append((base + ("." + ext if ext else ""), rest[0] == "<DIR>"))
    return names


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
    absent = [t for t in ("mkfs.fat", "mcopy", "mmd", "mdir", "mattrib", "fsck.fat") if not shutil.which(t)]
    if absent:
        return dosbox_run.missing_tools_status(absent)

    failures = []
    for name, attributes, folder, keys, bars in CASES:
        work = os.path.join(a.work, name)
        scratch = work + "-image"
        if os.path.exists(scratch):
            shutil.rmtree(scratch)
        os.makedirs(scratch)
        image = os.path.join(scratch, "CASE.IMG")
        make_image(image, a.kelvor, scratch, attributes, folder)
        before_attr = tool(["mattrib", "-i", image, "::BIMODEM.PTH"]).split(":")[0]
        script = key_script.compile_script(keys)
        result = dosbox_run.run(work, a.kelvor, "KELVOR", a.keyfeed, script.code, ["CASE.IMG=" + image],
                                "2 9600", a.timeout, before=["IMGMOUNT E C:\\CASE.IMG -t floppy", "E:"])
        if result != "exit 0":
            failures.append("%s: KELVOR ended with %r, expected 'exit 0'" % (name, result))
        for number, capture in enumerate(script.captures):
            page = text_page(os.path.join(work, "rig", "CAP%02d.BIN" % number))
            if page is None:
                failures.append("%s: no capture %s" % (name, capture))
                continue
            bar = row_text(page, 24).rstrip()
            print("%s, %s: row 25 %r" % (name, capture, bar))
            if not bar.startswith(bars[capture]):
                failures.append("%s, %s: row 25 shows %r, expected %r..." % (name, capture, bar, bars[capture]))
            if capture == "tag" and not row_text(page, 0).startswith("readme.txt"):
                failures.append("%s: the tagged row was echoed: %r" % (name, row_text(page, 0).rstrip()))

        after_image = os.path.join(work, "c", "CASE.IMG")
        out = os.path.join(scratch, "AFTER.PTH")
        tool(["mcopy", "-n", "-i", after_image, "::BIMODEM.PTH", out])
        after = open(out, "rb").read()
        if after != BEFORE:
            failures.append("%s: BIMODEM.PTH is %d bytes, not its %d bytes from before"
                            % (name, len(after), len(BEFORE)))
        after_attr = tool(["mattrib", "-i", after_image, "::BIMODEM.PTH"]).split(":")[0]
        if after_attr != before_attr:
            failures.append("%s: BIMODEM.PTH's attributes %r, were %r" % (name, after_attr, before_attr))
        entries = root_names(after_image)
        print("%s: root directory %s" % (name, entries))
        for wanted in ("BIMODEM.PTH", folder) if folder else ("BIMODEM.PTH",):
            found = [e for e in entries if e[0] == wanted]
            if len(found) != 1:
                failures.append("%s: %d root entries named %s: %s" % (name, len(found), wanted, entries))
            elif wanted == folder and not found[0][1]:
                failures.append("%s: %s is no longer a directory" % (name, folder))
        failures += fsck_failures(after_image, "%s: the image after the session" % name)

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
