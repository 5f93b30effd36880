"""Comparing two runs of a session cell for cell and file for file."""

import os

CELLS = 4000
CAPTURE = 4004


def _masked(masks, capture):
    cells = set()
    for name, x, y, length in masks:
        if name in ("*", capture):
            start = (y - 1) * 80 + (x - 1)
            cells.update(range(start, min(start + length, 2000)))
    return cells


def text_page(path):
    """The 80 x 25 cells of a capture file (character, attribute), or None
    when it is missing or shorter."""
    if not os.path.exists(path):
        return None
    page = open(path, "rb").read()[:CELLS]
    return page if len(page) == CELLS else None


def row_text(page, row):
    """One row's 80 characters as the PC shows them (code page 437)."""
    return bytes(page[row * 160:(row + 1) * 160:2]).decode("cp437")


def _row_text(data, row):
    chars = data[row * 160:(row + 1) * 160:2]
    return "".join(chr(c) if 32 <= c < 127 else "." for c in chars)


def compare_capture(name, a, b, label_a, label_b, masks):
    """Returns a list of difference lines (empty when they agree)."""
    problems = []
    if len(a) != CAPTURE or len(b) != CAPTURE:
        return ["capture %s: sizes %d (%s) and %d (%s), not %d" %
                (name, len(a), label_a, len(b), label_b, CAPTURE)]
    skip = _masked(masks, name)
    rows = set()
    shown = 0
    for cell in range(2000):
        if cell in skip:
            continue
        ca, cb = a[2 * cell:2 * cell + 2], b[2 * cell:2 * cell + 2]
        if ca != cb:
            row, col = divmod(cell, 80)
            rows.add(row)
            if shown < 12:
                problems.append("capture %s: cell x=%d y=%d: %s %02X/%02X, %s %02X/%02X (char/attr)" %
                                (name, col + 1, row + 1, label_a, ca[0], ca[1], label_b, cb[0], cb[1]))
            shown += 1
    if shown > 12:
        problems.append("capture %s: %d cells differ in all" % (name, shown))
    for row in sorted(rows)[:6]:
        problems.append("  row %2d %-6s|%s|" % (row + 1, label_a, _row_text(a, row)))
        problems.append("  row %2d %-6s|%s|" % (row + 1, label_b, _row_text(b, row)))
    fields = ("cursor row", "cursor column", "video mode", "page")
    for i, field in enumerate(fields):
        if a[CELLS + i] != b[CELLS + i]:
            problems.append("capture %s: %s %d (%s), %d (%s)" %
                            (name, field, a[CELLS + i], label_a, b[CELLS + i], label_b))
    return problems


def folder_files(folder, ignore):
    """Upper-case DOS names -> host paths of the plain files in folder."""
    found = {}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        if os.path.isfile(path) and entry.upper() not in ignore:
            found[entry.upper()] = path
    return found


def compare_folders(a_dir, b_dir, label_a, label_b, ignore):
    problems = []
    a = folder_files(a_dir, ignore)
    b = folder_files(b_dir, ignore)
    for name in sorted(set(a) | set(b)):
        if name not in a:
            problems.append("file %s: only in the %s run" % (name, label_b))
        elif name not in b:
            problems.append("file %s: only in the %s run" % (name, label_a))
        else:
            da, db = open(a[name], "rb").read(), open(b[name], "rb").read()
            if da != db:
                at = next((i for i in range(min(len(da), len(db))) if da[i] != db[i]),
                          min(len(da), len(db)))
                problems.append("file %s: differs from byte %d (%d bytes %s, %d bytes %s): %r / %r" %
                                (name, at, len(da), label_a, len(db), label_b,
                                 da[at:at + 24], db[at:at + 24]))
    return problems
