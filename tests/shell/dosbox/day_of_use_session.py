"""A day of use of KELVOR.EXE in DOSBox, for one swap target: XMS
(DOSBox's default), EMS (xms=false), a file (xms=false ems=false, TEMP on
the FAT image KELVOR runs from) or none (the same, TEMP on a full floppy).

KELVOR runs from a 1.44 MB FAT image (DOSBox's own FAT code, imgmount)
with COM2 on a null modem to a TCP listener. One session, a fixed mix of
commands in the orders callers use them: E; Get-Pick tags; T (ORBLAX
stays resident); S to the listener; J with MD, CD into the new directory,
a resident program and EXIT; E; V; Put-Pick tags; T again (ORBLAX is
there already); S again; D. DAYPROBE.COM stands in for BIPATH (E) and
BIMODEM (S): after every command it reports, from a child's seat, the
memory chain, what its parent's EXEC gave it, the vector table,
BIMODEM.PTH entry by entry and the swap files in TEMP and the current
directory. After each command:

- the memory chain walks whole to its last block;
- the free memory (free blocks and the child's own) is what it was at the
  first E, less the blocks of the resident programs the day loaded on
  purpose (ORBLAX, and DAYPROBE /STAY from J's shell);
- KELVOR's block is the swap stub's while the child runs (the image is
  out), for target none the whole program; the child's block is what it
  was at the first E less those resident blocks and less the free blocks
  below it (holes their loaders left, where DOS puts small blocks), and
  none of those could hold KELVOR's stub (it moves down into the lowest
  free block that can);
- the vector table is as it was at the first E, but for the terminate
  address (22h, DOS's at every EXEC) and vectors that lead into a
  resident program of the day or into KELVOR's stub;
- BIMODEM.PTH equals a model of the picks made so far;
- a swap file exists while a child runs only for target file, and it is
  KELVOR's (KVSW, the stub's PSP segment);
and at the end: status 0, the listener got B and a carriage return for
each S, no swap file left on either drive, and fsck.fat -n finds nothing
on the images."""

import argparse
import os
import shutil
import subprocess
import sys

LISTING = b"first.zip    1024  The first file\r\nsecond.arj   2048  The second\r\n"
# BIMODEM.CFG: the upload directory at offset 41, ended by a blank.
CONFIG = b" " * 41 + b"E:\\UPLOADS " + b" " * 40

# (step, what the probe after it must see in BIMODEM.PTH)
PICKS = ["DFIRST.ZIP", "DSECOND.ARJ"]
UPLOAD = "UE:\\UPLOADS\\A.ZIP"

SCRIPT = """
idle 2
key e
idle 1
key g
line FILES.TXT
key space
key space
key esc
idle 1
key e
idle 1
key t
idle 1
key e
idle 1
key s
idle 2
key x
idle 1
key j
idle 1
line md \\SUB
line cd \\SUB
line E:\\DAYPROBE /STAY
line exit
idle 1
key e
idle 1
key v
idle 1
key x
idle 1
key p
key enter
key space
line first upload
key esc
idle 1
key e
idle 1
key t
idle 1
key e
idle 1
key s
idle 2
key x
idle 1
key d
idle 1
key e
idle 1
key esc
"""

# What each probe line is after, its first argument, and the path file then
# (length, entries).
EXPECTED = [
    ("first E", "bimodem.pth", None),
    ("Get-Pick's two tags", "bimodem.pth", PICKS),
    ("T", "bimodem.pth", PICKS),
    ("S", "/R", PICKS),
    ("J with MD, CD and a resident program", "bimodem.pth", PICKS),
    ("Put-Pick's tag", "bimodem.pth", PICKS + [UPLOAD]),
    ("T again", "bimodem.pth", PICKS + [UPLOAD]),
    ("S again", "/R", PICKS + [UPLOAD]),
    ("D", "bimodem.pth", []),
]


def tool(args):
    return subprocess.run(args, check=True, capture_output=True, timeout=30).stdout.decode("ascii", "replace")


def make_image(image, files, scratch, kilobytes):
    tool(["mkfs.fat", "-C", image, str(kilobytes)])
    for name, data in files.items():
        path = os.path.join(scratch, name.replace("\\", "_"))
        with open(path, "wb") as f:
            f.write(data)
        if "\\" in name:
            folder = name.split("\\")[0]
            subprocess.run(["mmd", "-i", image, "::" + folder], capture_output=True)
        tool(["mcopy", "-i", image, path, "::" + name.replace("\\", "/")])


def parse(line):
    words = line.split()
    rec = {"arg": words[0]}
    i = words.index("psp")
    rec["psp"], rec["parent"], rec["kelvor"] = (int(w, 16) for w in words[i + 1:i + 4])
    rec["child"] = int(words[words.index("child") + 1])
    i = words.index("mcb") + 1
    blocks = []
    while words[i] != "end":
        seg, owner, size = (int(x, 16) for x in words[i].split(":"))
        blocks.append((seg, owner, size))
        i += 1
    rec["chain_ok"] = words[i + 1] == "ok"
    rec["mcb"] = blocks
    i = words.index("vectors") + 1
    rec["vectors"] = [tuple(int(x, 16) for x in w.split(":")) for w in words[i:i + 256]]
    i = words.index("pth") + 1
    j = words.index("swap")
    pth = words[i:j]
    rec["pth"] = None if pth == ["missing"] else (int(pth[0]), pth[1:])
    rec["swap"] = words[j + 1:]
    return rec


def into(vector, blocks):
    offset, segment = vector
    at = segment * 16 + offset
    return any((seg + 1) * 16 <= at < (seg + 1 + size) * 16 for seg, _, size in blocks)


def check(records, target, stub_paragraphs, image_paragraphs):
    failures = []
    if len(records) != len(EXPECTED):
        failures.append("%d probe lines, expected %d" % (len(records), len(EXPECTED)))
    base = records[0] if records else None
    for n, (rec, (after, arg, picks)) in enumerate(zip(records, EXPECTED)):
        where = "after %s" % after
        if rec["arg"] != arg:
            failures.append("%s: the probe ran as %r, expected %r" % (where, rec["arg"], arg))
        if not rec["chain_ok"]:
            failures.append("%s: the memory chain does not walk whole: %s" % (where, rec["mcb"]))
        child_owners = {rec["psp"], rec["parent"]}
        kelvor_blocks = [b for b in rec["mcb"] if b[1] == rec["kelvor"]]
        # Owners of the first E's chain but its child's: DOS may give a new
        # program a PSP segment a child had before.
        kelvor_base = ({b[1] for b in base["mcb"]} - {base["psp"], base["parent"]}) | child_owners | {
            rec["kelvor"], 0, 8}
        resident = [b for b in rec["mcb"] if b[1] not in kelvor_base]
        held = sum(size + 1 for _, _, size in resident)
        free = sum(size + 1 for _, owner, size in rec["mcb"] if owner == 0 or owner in child_owners)
        base_free = sum(size + 1 for _, owner, size in base["mcb"]
                        if owner == 0 or owner in {base["psp"], base["parent"]})
        if free != base_free - held:
            failures.append("%s: free memory %d paragraphs, at the first E %d less %d held by resident programs"
                            % (where, free, base_free, held))
        own = [size for seg, owner, size in kelvor_blocks if seg + 1 == rec["kelvor"]]
        want = stub_paragraphs if target != "none" else image_paragraphs
        if own != [want]:
            failures.append("%s: KELVOR's block is %s paragraphs, expected %d (target %s)"
                            % (where, own, want, target))
        # Free blocks below the child's: holes a resident program's loader
        # left (DOS's first fit puts small blocks there); none of them could
        # have held KELVOR's stub, which moves down into the lowest that can.
        holes = [(seg, size) for seg, owner, size in rec["mcb"] if owner == 0 and seg + 1 < rec["psp"]]
        lost = sum(size + 1 for _, size in holes)
        if not base["child"] - held - lost <= rec["child"] <= base["child"] - held:
            failures.append("%s: the child got %d paragraphs; at the first E %d, resident programs hold %d, "
                            "holes below it %d" % (where, rec["child"], base["child"], held, lost))
        kelvor_at = min([seg for seg, _, _ in kelvor_blocks if seg + 1 == rec["kelvor"]] or [0])
        if target != "none" and any(seg < kelvor_at and size >= stub_paragraphs for seg, size in holes):
            failures.append("%s: KELVOR's stub at %04X stayed above a free block that holds it: %s"
                            % (where, rec["kelvor"], holes))
        owned = resident + kelvor_blocks
        for v, (now, was) in enumerate(zip(rec["vectors"], base["vectors"])):
            if now != was and v != 0x22 and not into(now, owned):
                failures.append("%s: vector %02Xh is %04X:%04X, was %04X:%04X"
                                % (where, v, now[1], now[0], was[1], was[0]))
        if picks is None:
            if rec["pth"] is not None:
                failures.append("%s: BIMODEM.PTH exists: %s" % (where, rec["pth"]))
        elif rec["pth"] != (248 * len(picks), picks):
            failures.append("%s: BIMODEM.PTH is %s, the picks made %s" % (where, rec["pth"], picks))
        # TEMP's directory and the current one are the same for target file.
        swaps = sorted({s.split(":")[-1] for s in rec["swap"]})
        if target == "file":
            prefix = "KVSW%04X." % rec["kelvor"]
            if len(swaps) != 1 or prefix not in swaps[0]:
                failures.append("%s: while the child runs the swap files are %s, expected one %s*"
                                % (where, swaps, prefix))
        elif swaps:
            failures.append("%s: swap files %s (target %s)" % (where, swaps, target))
    return failures


def symbol(elf, name, nm):
    for line in subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout.splitlines():
        words = line.split()
        if len(words) == 3 and words[2] == name:
            return int(words[0], 16)
    raise KeyError(name)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--peer", required=True, help="the folder of tcp_peer.py")
    p.add_argument("--dos", required=True, help="the folder of the built programs")
    p.add_argument("--elf", required=True, help="kelvor.elf")
    p.add_argument("--nm", default="nm")
    p.add_argument("--target", required=True, choices=("xms", "ems", "file", "none"))
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=120)
    a = p.parse_args()
    sys.path.insert(0, a.rig)
    sys.path.insert(0, a.peer)
    import dosbox_run
    import key_script
    from fat_check import fsck_failures
    from tcp_peer import tcp_peer
    absent = [t for t in ("dosbox", "mkfs.fat", "mcopy", "mmd", "mdir", "fsck.fat") if not shutil.which(t)]
    if absent:
        return dosbox_run.missing_tools_status(absent)

    com = {n: open(os.path.join(a.dos, n), "rb").read()
           for n in ("KELVOR.EXE", "ORBLAX.EXE", "DAYPROBE.COM", "KEYFEED.COM")}
    scratch = a.work + "-images"
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    os.makedirs(scratch)
    day = os.path.join(scratch, "DAY.IMG")
    make_image(day, {"KELVOR.EXE": com["KELVOR.EXE"], "ORBLAX.EXE": com["ORBLAX.EXE"],
                     "BIPATH.COM": com["DAYPROBE.COM"], "BIMODEM.COM": com["DAYPROBE.COM"],
                     "DAYPROBE.COM": com["DAYPROBE.COM"], "FILES.TXT": LISTING, "BIMODEM.CFG": CONFIG,
                     "UPLOADS\\A.ZIP": b"a" * 100, "UPLOADS\\B.ZIP": b"b" * 100}, scratch, 1440)
    files = ["DAY.IMG=" + day]
    before = ["IMGMOUNT E C:\\DAY.IMG -t floppy"]
    xms, ems = a.target == "xms", a.target in ("xms", "ems")
    if a.target == "file":
        before.append("SET TEMP=E:\\")
    if a.target == "none":
        sys.path.insert(0, os.path.join(os.path.dirname(a.rig), "figures"))
        import memfree_dosbox
        full = memfree_dosbox.full_floppy(os.path.join(scratch, "FULL.IMG"))
        files.append("FULL.IMG=" + full)
        before += ["IMGMOUNT F C:\\FULL.IMG -t floppy", "SET TEMP=F:\\"]
    before.append("E:")
    conf = dosbox_run.CONF
    for name, on in (("xms", xms), ("ems", ems)):
        conf = conf.replace("%s=true" % name, "%s=%s" % (name, "true" if on else "false"))

    lis = tcp_peer(a.timeout + 10)
    try:
        conf = dosbox_run.with_serial(conf, 2, dosbox_run.nullmodem(lis.port))
        result = dosbox_run.run(a.work, os.path.join(a.dos, "KELVOR.EXE"), "KELVOR",
                                os.path.join(a.dos, "KEYFEED.COM"), key_script.compile_script(SCRIPT).code,
                                files, "2 9600", a.timeout, before=before, conf=conf)
    finally:
        lis.finish()

    failures = []
    print("%s day: %s" % (a.target, result))
    if result != "exit 0":
        failures.append("KELVOR ended with %r, expected 'exit 0'" % result)
    if lis.data() != b"B\r" * 2:
        failures.append("the line carried %r, expected B and a carriage return for each S" % lis.data())
    log = os.path.join(a.work, "c", "DAYLOG.TXT")
    lines = open(log, "rb").read().decode("ascii", "replace").splitlines() if os.path.exists(log) else []
    records = [parse(line) for line in lines if line.strip()]
    for rec in records:
        print("  %-12s KELVOR %04X child %6d bytes, %d blocks, pth %s, swap %s"
              % (rec["arg"], rec["kelvor"], rec["child"] * 16, len(rec["mcb"]), rec["pth"], rec["swap"]))
    # The block while the image is out, and with it (the data segment lies
    # __data_paragraph paragraphs above the PSP).
    stub = symbol(a.elf, "__swap_image_start", a.nm) // 16
    image = symbol(a.elf, "__data_paragraph", a.nm) + (symbol(a.elf, "__stack_end", a.nm) + 15) // 16
    failures += check(records, a.target, stub, image)

    after_day = os.path.join(a.work, "c", "DAY.IMG")
    left = tool(["mdir", "-b", "-/", "-i", after_day, "::"]).split()
    stray = [f for f in left if "KVSW" in f.upper()]
    host_stray = [f for f in os.listdir(os.path.join(a.work, "c")) if f.upper().startswith("KVSW")]
    if stray or host_stray:
        failures.append("swap files left: %s" % (stray + host_stray))
    failures += fsck_failures(after_day, "DAY.IMG after the day")
    if a.target == "none":
        failures += fsck_failures(os.path.join(a.work, "c", "FULL.IMG"), "the full floppy after the day")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
