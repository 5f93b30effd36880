#!/usr/bin/env python3
"""How long KELVOR in DOSBox takes to show the first page of Get-Pick for a
1 KB listing and for a 5 MB one. Pages are read straight from the open
file, so the two must be about the same; the figures include DOSBox's own
start-up, which is the same for both. Prints figures; it is not a test.

    dosbox_first_page.py <build dir> [megabytes, 5 unless given]

The build dir is the one holding dos/KELVOR.EXE and dos/KEYFEED.COM. The
listings are generated into /tmp and removed afterwards."""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "dosbox"))

import dosbox_run  # noqa: E402
import key_script  # noqa: E402
import session_compare  # noqa: E402

RUNS = 3


def write_listing(path, size):
    line = b"FILE%04d.ZIP  %7d  07-01-89  Sample archive number %d of the board\r\n"
    with open(path, "wb") as f:
        written, n = 0, 0
        while written < size:
            data = line % (n % 10000, 1000 + n * 37 % 900000, n)
            data = data[:size - written]
            f.write(data)
            written += len(data)
            n += 1


def first_page_seconds(build, work, listing):
    script = key_script.compile_script("line LISTING.TXT\ncapture page\n")
    best = None
    for _ in range(RUNS):
        start = time.monotonic()
        result = dosbox_run.run(work, os.path.join(build, "dos", "KELVOR.EXE"), "KELVOR",
                                os.path.join(build, "dos", "KEYFEED.COM"), bytes(script.code),
                                [listing], "g /", 120)
        took = time.monotonic() - start
        capture = os.path.join(work, "rig", "CAP00.BIN")
        if result != "stopped" or not os.path.exists(capture):
            sys.exit("DOSBox run: %s" % result)
        first_row = session_compare._row_text(open(capture, "rb").read(), 0)
        if not first_row.startswith("FILE0000.ZIP"):
            sys.exit("the first page did not show: %r" % first_row)
        best = took if best is None else min(best, took)
    return best


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if shutil.which("dosbox") is None:
        sys.exit("dosbox is not installed")
    tmp = tempfile.mkdtemp(prefix="pick-dosbox-bench-")
    try:
        small = os.path.join(tmp, "small", "LISTING.TXT")
        large = os.path.join(tmp, "large", "LISTING.TXT")
        os.makedirs(os.path.dirname(small))
        os.makedirs(os.path.dirname(large))
        write_listing(small, 1024)
        write_listing(large, megabytes * 1024 * 1024)
        t_small = first_page_seconds(build, os.path.join(tmp, "run"), small)
        t_large = first_page_seconds(build, os.path.join(tmp, "run"), large)
        print("DOSBox, start-up to first page, 1 KB listing:  %7.3f s (best of %d)" % (t_small, RUNS))
        print("DOSBox, start-up to first page, %d MB listing:  %7.3f s (best of %d)" % (megabytes, t_large, RUNS))
        print("difference:                                    %+7.3f s" % (t_large - t_small))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
