#!/usr/bin/env python3
"""How long KELVOR's list view takes, in DOSBox 0.74 at its default speed
(core=auto, cycles=auto: 3000 cycles a millisecond in real mode), to find a
name near the end of a long listing and to show its last page (End).

The listing is the one of the list view's DOSBox session (6,250 lines,
430 KB, tests/picking/dosbox/make_long_listing.py). Get-Pick takes
"/file6240" (the name on line 6241) and ENTER, then End; the rig's key feeder writes a capture at
the wait before each of those keys and at the wait after it, and the time
between two captures is what the key took, the drawing of the page
included. Prints "find SECONDS LINES BYTES LINE_FOUND" and "end SECONDS
LINES BYTES" (best of the runs), or "failed: ...".

    list_view_dosbox.py <build dir> <work dir> [runs, 3 unless given]
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "dosbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "picking", "dosbox"))
import dosbox_run  # noqa: E402
import key_script  # noqa: E402
import make_long_listing  # noqa: E402
import session_compare  # noqa: E402

KEYS = """\
line LONG.LST
text /file%04d
capture before_find
key enter
capture found
key end
capture end
key esc
key esc
"""

FAST = "core=normal\ncputype=auto\ncycles=max\n"
DEFAULT_SPEED = "core=auto\ncputype=auto\ncycles=auto\n"


def one_run(build, work, listing):
    """(seconds to find, seconds for End), or a text saying what failed."""
    if FAST in dosbox_run.CONF:
        dosbox_run.CONF = dosbox_run.CONF.replace(FAST, DEFAULT_SPEED)
    if DEFAULT_SPEED not in dosbox_run.CONF:
        return "the rig's DOSBox settings are not the ones expected"
    script = key_script.compile_script(KEYS % make_long_listing.FOUND)
    result = dosbox_run.run(work, os.path.join(build, "dos", "KELVOR.EXE"), "KELVOR",
                            os.path.join(build, "dos", "KEYFEED.COM"), bytes(script.code),
                            [listing], "g /", 120)
    if result != "exit 0":
        return "DOSBox run: %s" % result
    rig = os.path.join(work, "rig")
    caps = [os.path.join(rig, "CAP%02d.BIN" % n) for n in range(3)]
    if not all(os.path.exists(c) for c in caps):
        return "captures missing"
    found = session_compare._row_text(open(caps[1], "rb").read(), 0)
    last = session_compare._row_text(open(caps[2], "rb").read(), 22)
    if (not found.startswith("FILE%04d.ZIP" % make_long_listing.FOUND) or
            not last.startswith("FILE%04d.ZIP" % (make_long_listing.LINES - 1))):
        return "wrong pages: found %r, end %r" % (found, last)
    times = [os.stat(c).st_mtime_ns for c in caps]
    return (times[1] - times[0]) / 1e9, (times[2] - times[1]) / 1e9


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, work = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    os.makedirs(work, exist_ok=True)
    listing = os.path.join(work, "LONG.LST")
    with open(listing, "wb") as f:
        f.write(make_long_listing.listing())
    best = None
    for _ in range(runs):
        got = one_run(build, os.path.join(work, "run"), listing)
        if isinstance(got, str):
            print("failed: %s" % got)
            return
        best = got if best is None else (min(best[0], got[0]), min(best[1], got[1]))
    size = os.path.getsize(listing)
    # FILE6240.ZIP stands on line 6241.
    print("find %.3f %d %d %d" % (best[0], make_long_listing.LINES, size, make_long_listing.FOUND + 1))
    print("end %.3f %d %d" % (best[1], make_long_listing.LINES, size))


if __name__ == "__main__":
    main()
