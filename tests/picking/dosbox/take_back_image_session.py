"""KELVOR's take-back in DOSBox on FAT images: 360 KB images made with
mkfs.fat and filled with mtools, mounted with DOSBox's imgmount, so that
DOSBox's own FAT code does the rewrite's create, renames and deletes. On
each image BIMODEM.PTH holds an older path file's picks: README.TXT twice
(downloads) with an upload and another download between them. Space on
README.TXT's row (marked, as BIMODEM.PTH holds it) takes it back:

  room:       BIMODEM.PTH, hidden, becomes the upload and FILE.ZIP, in
              order and byte for byte, still hidden; row 1 shows its own
              text again, row 25 the price of the one download left;
  full:       room for the tag's work files, none for the copy: "Pick
              not taken back: the drive is full", BIMODEM.PTH byte for
              byte as it was;
  read-only:  "Pick not taken back: BIMODEM.PTH is read-only or not a
              file", BIMODEM.PTH as it was (DOSBox's FAT code would not
              refuse the renames).

After each, no KELVOR.NEW or KELVOR.BAK is left, and fsck.fat -n finds
nothing wrong with the image."""

import argparse
import os
import re
import shutil
import subprocess
import sys

LISTING = b"readme.txt   1024  Read me first\r\nfile.zip    98304  A file\r\n"


def download(name):
    return (b"D" + b" " * 7 + name.ljust(12)).ljust(248)


def upload(path, description):
    return (b"U" + b" " * 7 + path.ljust(80) + b" " * 80 + description.ljust(80))


BEFORE = download(b"README.TXT") + upload(b"C:\\UP\\README.TXT", b"an upload") + download(b"FILE.ZIP") + \
    download(b"README.TXT")
AFTER = upload(b"C:\\UP\\README.TXT", b"an upload") + download(b"FILE.ZIP")


def tool(args, check=True):
    return subprocess.run(args, check=check, capture_output=True, timeout=30)


def bytes_free(image):
    listing = tool(["mdir", "-i", image, "::"]).stdout.decode("ascii", "replace")
    found = re.search(r"([\d ]+) bytes free", listing)
    return int(found.group(1).replace(" ", "")) if found else -1


CLUSTER = 1024  # a 360 KB floppy's


def make_image(image, kelvor, scratch, fill, attributes):
    tool(["mkfs.fat", "-C", image, "360"])
    # The program goes on the image under its own extension: the command
    # interpreter, started on E:, runs E:'s copy of it.
    program = "KELVOR" + (os.path.splitext(kelvor)[1].upper() or ".COM")
    for name, data in ((program, open(kelvor, "rb").read()), ("LIST.TXT", LISTING),
                       ("BIMODEM.PTH", BEFORE)):
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        tool(["mcopy", "-i", image, path, "::" + name])
    if attributes:
        tool(["mattrib", "-i", image] + attributes + ["::BIMODEM.PTH"])
    if fill:
        filler = os.path.join(scratch, "FILLER.BIN")
        # Room for the tag file and the name file, a cluster each, and
        # none for the copy.
        with open(filler, "wb") as f:
            f.write(b"\xF6" * (bytes_free(image) - 2 * CLUSTER))
        tool(["mcopy", "-i", image, filler, "::FILLER.BIN"])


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
    from session_compare import row_text, text_page
    missing = dosbox_run.dosbox_missing_status()
    if missing is not None:
        return missing
    absent = [t for t in ("mkfs.fat", "mcopy", "mdir", "mattrib", "fsck.fat") if not shutil.which(t)]
    if absent:
        return dosbox_run.missing_tools_status(absent)

    failures = []
    cases = [
        ("room", False, ["+h"], AFTER, "1 file, 98,304 bytes, 0:01:42 at 9600 bps", "readme.txt   1024"),
        ("full", True, [], BEFORE, "Pick not taken back: the drive is full", "README.TXT  \u221a"),
        ("read_only", False, ["+r"], BEFORE, "Pick not taken back: BIMODEM.PTH is read-only or not a file",
         "README.TXT  \u221a"),
    ]
    for name, fill, attributes, want, bar_want, row_want in cases:
        work = os.path.join(a.work, name)
        scratch = work + "-image"
        for d in (work, scratch):
            if os.path.exists(d):
                shutil.rmtree(d)
        os.makedirs(scratch)
        image = os.path.join(scratch, "PICKS.IMG")
        make_image(image, a.kelvor, scratch, fill, attributes)
        script = key_script.compile_script("line LIST.TXT\nkey space\ncapture taken_back\nkey esc\nkey esc\n")
        result = dosbox_run.run(work, a.kelvor, "KELVOR", a.keyfeed, script.code, ["PICKS.IMG=" + image],
                                "g 9600", a.timeout, before=["IMGMOUNT E C:\\PICKS.IMG -t floppy", "E:"])
        if result != "exit 0":
            failures.append("%s: KELVOR ended with %r, expected 'exit 0'" % (name, result))
        page = text_page(os.path.join(work, "rig", "CAP00.BIN"))
        if page is None:
            failures.append("%s: no capture" % name)
        else:
            bar, row = row_text(page, 24).rstrip(), row_text(page, 0)
            print("%s: row 1 %r, row 25 %r" % (name, row.rstrip(), bar))
            if bar != bar_want:
                failures.append("%s: row 25 shows %r, not %r" % (name, bar, bar_want))
            if not row.startswith(row_want):
                failures.append("%s: row 1 shows %r, not %r" % (name, row.rstrip(), row_want))
        after_image = os.path.join(work, "c", "PICKS.IMG")
        out = os.path.join(scratch, "AFTER.PTH")
        copied = tool(["mcopy", "-n", "-i", after_image, "::BIMODEM.PTH", out], check=False)
        after = open(out, "rb").read() if copied.returncode == 0 else b"<missing>"
        if after != want:
            failures.append("%s: BIMODEM.PTH is %d bytes, not the %d expected" % (name, len(after), len(want)))
        listing = tool(["mdir", "-a", "-i", after_image, "::"]).stdout.decode("ascii", "replace").upper()
        for left in ("KELVOR   NEW", "KELVOR   BAK"):
            if left in listing:
                failures.append("%s: %s is left on the image" % (name, left.replace("   ", ".")))
        shown = tool(["mattrib", "-i", after_image, "::BIMODEM.PTH"]).stdout.decode("ascii", "replace")
        flags = shown.split("::")[0] if "::" in shown else shown
        for attribute in attributes:
            if attribute[1].upper() not in flags.upper():
                failures.append("%s: BIMODEM.PTH lost its attribute %s (%r)" % (name, attribute, shown.strip()))
        # The work files are deleted before they are made again, so no
        # file may lose clusters: anything fsck.fat finds fails the session.
        fsck = tool(["fsck.fat", "-n", after_image], check=False)
        report = fsck.stdout.decode("ascii", "replace")
        named = [line for line in report.splitlines() if line.startswith("/") and ".IMG:" not in line]
        if named or fsck.returncode != 0:
            failures.append("%s: fsck.fat -n: %s" % (name, report.strip()))

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
