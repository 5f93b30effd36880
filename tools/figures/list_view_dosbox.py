#!/usr/bin/env python3
"""How long KELVOR's list view takes in DOSBox 0.74 at its default speed
(core=auto, cycles=auto: 3000 cycles a millisecond in real mode), beside
the least any scan of the same listing can cost.

For each listing (the list view's long listing, 6,250 lines, 430 KB, from
tests/picking/dosbox/make_long_listing.py, and one of three times as many
lines, 1.3 MB): REFSCAN.COM's time to read it in 4 KB blocks and pass
each block once with repne scasb for its line ends; then Get-Pick over it:
ten PgDn from the first page, End, Home, "/" a name ten lines from the end
(find), Home, "/" a name the listing does not hold (miss). The key
feeder's stamps (the BIOS tick and the 8253's count, channel 0 in mode 2)
at the wait before each key and the wait after it give what the key took,
the drawing of its page included. The feeder acts only when the view
reads a key, so that a scan checking for ESC as it goes is not fed.

Prints, per listing, "listing LINES BYTES", "reference MS", "page MS"
(the mean of the ten PgDn), "end MS", "find MS" and "miss MS", or
"failed: ...".

    list_view_dosbox.py <build dir> <work dir>
"""

import os
import struct
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "dosbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "picking", "dosbox"))
import dosbox_run  # noqa: E402
import key_script  # noqa: E402
import make_long_listing  # noqa: E402
import session_compare  # noqa: E402

PAGES = 10
CLOCK_HZ = 1193182.0

KEYS = """\
line LONG.LST
reads_only
""" + "stamp\nkey pgdn\n" * PAGES + """\
stamp
key end
stamp
capture end
key home
key /
text %(found)s
stamp
key enter
stamp
capture found
key home
key /
text nosuchname
stamp
key enter
stamp
"""

FAST = "core=normal\ncputype=auto\ncycles=max\n"
DEFAULT_SPEED = "core=auto\ncputype=auto\ncycles=auto\n"


def default_speed():
    if FAST in dosbox_run.CONF:
        dosbox_run.CONF = dosbox_run.CONF.replace(FAST, DEFAULT_SPEED)
    return DEFAULT_SPEED in dosbox_run.CONF


def stamps_ms(path):
    data = open(path, "rb").read()
    times = []
    for at in range(0, len(data) - 5, 6):
        ticks, count = struct.unpack_from("<IH", data, at)
        times.append(ticks * 65536 + (65536 - count) % 65536)
    return [(b - a) * 1000.0 / CLOCK_HZ for a, b in zip(times, times[1:])]


def reference_ms(build, work, listing):
    result = dosbox_run.run(work, os.path.join(build, "dos", "REFSCAN.COM"), "REFSCAN",
                            os.path.join(build, "dos", "KEYFEED.COM"), bytes(key_script.compile_script("").code),
                            [listing], "LONG.LST", 120)
    report = os.path.join(work, "c", "REFSCAN.TXT")
    if result != "exit 0" or not os.path.exists(report):
        return "REFSCAN run: %s" % result
    words = open(report).read().split()
    return int(words[words.index("clocks") + 1]) * 1000.0 / CLOCK_HZ


def list_view_ms(build, work, listing, lines):
    found = lines - 10
    name = "FILE%04d.ZIP" % found
    script = key_script.compile_script(KEYS % {"found": name[:-4].lower()})
    result = dosbox_run.run(work, os.path.join(build, "dos", "KELVOR.EXE"), "KELVOR",
                            os.path.join(build, "dos", "KEYFEED.COM"), bytes(script.code),
                            [listing], "g /", 300)
    if result != "stopped":
        return "DOSBox run: %s" % result
    rig = os.path.join(work, "rig")
    end = session_compare._row_text(open(os.path.join(rig, "CAP00.BIN"), "rb").read(), 22)
    shown = session_compare._row_text(open(os.path.join(rig, "CAP01.BIN"), "rb").read(), 0)
    if not end.startswith("FILE%04d.ZIP" % (lines - 1)) or not shown.startswith(name):
        return "wrong pages: end %r, found %r" % (end, shown)
    took = stamps_ms(os.path.join(rig, "STAMPS.BIN"))
    # PAGES PgDn, End, then (the stamps between are the typing) find and miss.
    if len(took) != PAGES + 5:
        return "%d stamps" % (len(took) + 1)
    return {"page": sum(took[:PAGES]) / PAGES, "end": took[PAGES], "find": took[PAGES + 2],
            "miss": took[PAGES + 4]}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, work = sys.argv[1], sys.argv[2]
    if not default_speed():
        print("failed: the rig's DOSBox settings are not the ones expected")
        return
    os.makedirs(work, exist_ok=True)
    for lines in (make_long_listing.LINES, 3 * make_long_listing.LINES):
        listing = os.path.join(work, "LONG.LST")
        with open(listing, "wb") as f:
            f.write(make_long_listing.listing(lines))
        reference = reference_ms(build, os.path.join(work, "refscan"), listing)
        view = list_view_ms(build, os.path.join(work, "run"), listing, lines)
        for got in (reference, view):
            if isinstance(got, str):
                print("failed: %s" % got)
                return
        print("listing %d %d" % (lines, os.path.getsize(listing)))
        print("reference %.1f" % reference)
        for key in ("page", "end", "find", "miss"):
            print("%s %.1f" % (key, view[key]))


if __name__ == "__main__":
    main()
