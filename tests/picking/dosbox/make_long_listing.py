#!/usr/bin/env python3
"""Writes the long listing of the list view's DOSBox session and the path
file its tag must leave:

    make_long_listing.py LISTING PATH_FILE [LINES]

LISTING: 6,250 lines of a board's file list, 430 KB, CR LF line ends, the
names FILE0000.ZIP to FILE6249.ZIP at the left edge. PATH_FILE: the one
download entry of FILE6240.ZIP, the name the session finds and tags."""

import sys

LINES = 6250
FOUND = 6240


def listing(lines=LINES):
    """The listing; with more lines (figures), the names FILE%04d go on
    with five digits."""
    out = []
    for n in range(lines):
        out.append(b"FILE%04d.ZIP %7d 07-01-89 Archive number %d of the board area\r\n"
                   % (n, 1000 + n * 37 % 900000, n))
    return b"".join(out)


def download_entry(name):
    # "D", seven blanks, the name in an 80-byte field, blanks to 248 bytes.
    return b"D" + b" " * 7 + name.ljust(80) + b" " * 160


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(listing(int(sys.argv[3]) if len(sys.argv) == 4 else LINES))
    with open(sys.argv[2], "wb") as f:
        f.write(download_entry(b"FILE%04d.ZIP" % FOUND))


if __name__ == "__main__":
    main()
