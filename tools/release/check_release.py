#!/usr/bin/env python3
"""Checks of the release: the archive, FILE_ID.DIZ and KELVOR.DOC.

  check_release.py archive --zip Z --date YYYY-MM-DD --dos-dir D --doc F --diz F --sample F
                           --sessions B --make-zip SCRIPT --zip-program ZIP
      exactly FILE_ID.DIZ, KELVOR.DOC, KELVOR.EXE, ORBLAX.EXE and
      FILES.TXT, no folders, upper-case 8.3 names dated the release date;
      every entry stored, needing version 1.0 to extract in its local and
      its central header, so that PKUNZIP 1.x unpacks it; each file byte
      for byte the one built (the file every DOSBox session takes), and
      each copy a DOSBox session under B left in its folder since then the
      same; packed again by SCRIPT elsewhere, in another time zone and
      umask, the archive comes out byte for byte the same
  check_release.py diz --diz F --version V
      plain ASCII, CR LF, at most 10 lines of at most 45 characters, the
      program's name and version on line 1 and what the programs are (a
      shell and tagger for BIMODEM), the distribution terms further down
  check_release.py manual --doc F --main-menu CPP --options-menu CPP --figures README
      code page 437 text, CR LF, at most 79 columns, no control codes but
      CR, LF and form feed, headed sections; a quick start on the first
      screen, the version history and the distribution terms last, the
      author on the last line; every key its menu tables
      name exists in the program's key tables and every key there is in
      the manual; its measured figures are those of the README's table

Each check prints one line, and the script ends with status 1 when any
failed."""
import argparse
import datetime
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


# What DOS allows in a short name, in upper case.
NAME_83 = re.compile(r"^[A-Z0-9_$~!#%&@(){}'`^-]{1,8}(\.[A-Z0-9_$~!#%&@(){}'`^-]{1,3})?$")
RELEASE_FILES = ["FILE_ID.DIZ", "KELVOR.DOC", "KELVOR.EXE", "ORBLAX.EXE", "FILES.TXT"]

# What PKUNZIP 1.x can extract: version 1.0 needed (10), stored (method
# 0), no flags (no encryption, no data descriptor after the data).
VERSION_1_0 = 10
STORED = 0


def dos_lines(data):
    """The lines of a DOS text file, or None when a line does not end in
    CR LF (a bare CR or LF, or a last line without its end)."""
    if not data.endswith(b"\r\n"):
        return None
    lines = data[:-2].split(b"\r\n")
    if any(b"\r" in line or b"\n" in line for line in lines):
        return None
    return lines


def zip_headers(data):
    """(local, central): for each entry of each kind, (name, version
    needed to extract, flags, method), read from the headers themselves:
    local headers PK 3 4 in order from the start, central ones PK 1 2 from
    the offset the end record gives."""
    local, central = [], []
    at = 0
    while data[at:at + 4] == b"PK\x03\x04":
        need, flags, method = struct.unpack_from("<HHH", data, at + 4)
        size, = struct.unpack_from("<I", data, at + 18)
        name_length, extra_length = struct.unpack_from("<HH", data, at + 26)
        name = data[at + 30:at + 30 + name_length].decode("cp437")
        local.append((name, need, flags, method))
        at += 30 + name_length + extra_length + size
    end = data.rfind(b"PK\x05\x06")
    if end >= 0:
        count, = struct.unpack_from("<H", data, end + 10)
        at, = struct.unpack_from("<I", data, end + 16)
        for _ in range(count):
            if data[at:at + 4] != b"PK\x01\x02":
                break
            need, flags, method = struct.unpack_from("<HHH", data, at + 6)
            name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
            central.append((data[at + 46:at + 46 + name_length].decode("cp437"), need, flags, method))
            at += 46 + name_length + extra_length + comment_length
    return local, central


def check_old_unzippers(a):
    data = read(a.zip) or b""
    local, central = zip_headers(data)
    for kind, headers in (("local", local), ("central", central)):
        check(sorted(h[0] for h in headers) == sorted(RELEASE_FILES),
              "a %s header for each file (got %s)" % (kind, ", ".join(h[0] for h in headers)))
        wrong = ["%s: version %d.%d, flags %04Xh, method %d" % (n, v // 10, v % 10, f, m)
                 for n, v, f, m in headers if (v, f, m) != (VERSION_1_0, 0, STORED)]
        check(headers and not wrong,
              "every %s header: stored, no flags, version 1.0 needed to extract (not: %s)"
              % (kind, "; ".join(wrong)))


def check_reproducible(a, infos):
    """Packs the built files again in a fresh folder, with another time
    zone and umask, and compares the archives byte for byte."""
    built = {"KELVOR.EXE": os.path.join(a.dos_dir, "KELVOR.EXE"),
             "ORBLAX.EXE": os.path.join(a.dos_dir, "ORBLAX.EXE"),
             "KELVOR.DOC": a.doc, "FILE_ID.DIZ": a.diz, "FILES.TXT": a.sample}
    order = [i.filename for i in infos]
    if sorted(order) != sorted(RELEASE_FILES):
        check(False, "the archive packed again is the same (its files are not the release's)")
        return
    with tempfile.TemporaryDirectory() as work:
        again = os.path.join(work, "AGAIN.ZIP")
        env = dict(os.environ, TZ="America/Chicago")
        result = subprocess.run(["sh", "-c", 'umask 077 && exec "$@"', "sh", os.path.abspath(a.make_zip),
                                 a.zip_program, again, a.date, os.path.join(work, "stage")] +
                                [os.path.abspath(built[n]) for n in order],
                                env=env, cwd=work, capture_output=True, text=True)
        same = result.returncode == 0 and read(again) == read(a.zip)
        check(same, "the archive packed again elsewhere is byte for byte the same%s"
              % ("" if result.returncode == 0 else " (%s)" % result.stderr.strip()))


def check_archive(a):
    try:
        archive = zipfile.ZipFile(a.zip)
    except (OSError, zipfile.BadZipFile) as e:
        check(False, "%s opens as a zip archive (%s)" % (a.zip, e))
        return
    infos = archive.infolist()
    names = [i.filename for i in infos]
    check(sorted(names) == sorted(RELEASE_FILES),
          "the archive holds exactly %s (got %s)" % (", ".join(RELEASE_FILES), ", ".join(names)))
    check(names[:1] == ["FILE_ID.DIZ"], "FILE_ID.DIZ is the first entry")
    check(all(NAME_83.match(n) for n in names) and names,
          "every name is an upper-case 8.3 DOS name with no folder")
    check(not any(i.is_dir() for i in infos), "no folder entries")
    want = datetime.date.fromisoformat(a.date)
    dates = {n: datetime.date(*i.date_time[:3]) for n, i in zip(names, infos)}
    check(dates and all(d == want for d in dates.values()),
          "every file is dated %s (got %s)" % (a.date, sorted(set(str(d) for d in dates.values()))))
    check(infos and all(i.create_system == 0 for i in infos), "entries are marked as made on MS-DOS")
    check(infos and all(i.extra == b"" for i in infos), "no Unix extra fields")
    check(archive.testzip() is None, "every entry's CRC is right")
    check_old_unzippers(a)
    check_reproducible(a, infos)

    built = {"KELVOR.EXE": os.path.join(a.dos_dir, "KELVOR.EXE"),
             "ORBLAX.EXE": os.path.join(a.dos_dir, "ORBLAX.EXE"),
             "KELVOR.DOC": a.doc, "FILE_ID.DIZ": a.diz, "FILES.TXT": a.sample}
    for name in RELEASE_FILES:
        packed = archive.read(name) if name in names else None
        want_bytes = read(built[name])
        check(packed is not None and want_bytes is not None and packed == want_bytes,
              "%s in the archive is byte for byte %s" % (name, built[name]))
    manual = (read(a.doc) or b"").decode("cp437")
    for com in ("KELVOR.EXE", "ORBLAX.EXE"):
        packed = archive.read(com) if com in names else None
        size = "{:,} bytes".format(len(packed)) if packed is not None else None
        check(size is not None and re.search(r"%s on disk +%s" % (re.escape(com), size), manual),
              "KELVOR.DOC gives %s's size as packed (%s)" % (com, size))
    # The sessions copy each program into their folder C: under its own
    # name; every copy made since the program was built must be the one
    # that was packed. Older copies are from runs of an earlier build.
    for com in ("KELVOR.EXE", "ORBLAX.EXE"):
        packed = archive.read(com) if com in names else None
        try:
            built_at = os.path.getmtime(built[com])
        except OSError:
            built_at = None
        runs = glob.glob(os.path.join(a.sessions, "**", "dosbox_sessions", "*", "dosbox", "c", com),
                         recursive=True)
        recent = [r for r in runs if built_at is None or os.path.getmtime(r) >= built_at]
        for run in recent:
            check(packed is not None and read(run) == packed,
                  "%s is the one the DOSBox session ran in %s" % (com, os.path.dirname(run)))
        print("      %s: %d DOSBox session folders compared, %d from an earlier build left alone"
              % (com, len(recent), len(runs) - len(recent)))


def check_diz(a):
    data = read(a.diz)
    check(data is not None, "%s exists" % a.diz)
    if data is None:
        return
    check(all(b in (0x0D, 0x0A) or 0x20 <= b <= 0x7E for b in data),
          "plain printable ASCII and line ends only")
    lines = dos_lines(data)
    check(lines is not None, "every line ends with CR LF")
    if lines is None:
        return
    check(1 <= len(lines) <= 10, "at most 10 lines (got %d)" % len(lines))
    longest = max(len(line) for line in lines)
    check(longest <= 45, "at most 45 characters a line (longest %d)" % longest)
    first = lines[0].decode("ascii", "replace")
    check("KELVOR" in first and ("v" + a.version) in first,
          "line 1 names KELVOR and v%s (%r)" % (a.version, first))
    # A board's file list often shows the first line alone: it says what
    # the programs are, and the terms can wait.
    check(all(w in first.lower() for w in ("shell", "tagger", "bimodem")),
          "line 1 says what the programs are, a shell and tagger for BIMODEM (%r)" % first)
    later = [line.decode("ascii", "replace").lower() for line in lines[1:]]
    check(any(TERMS.lower() in line for line in later),
          "a line after the first gives the distribution terms, %s" % TERMS)


def code_keys(path, table):
    """The keys of one of the program's menu key tables, upper case, ESC
    for 0x1B: `const menu_key <table>[] = { {lower, upper, command, saves}, ... };`."""
    text = read(path)
    if text is None:
        return None
    m = re.search(r"menu_key\s+" + table + r"\s*\[\s*\]\s*=\s*\{(.*?)\n\};", text.decode(), re.S)
    if not m:
        return None
    keys = set()
    for lower, upper in re.findall(r"\{\s*('.'|0x[0-9A-Fa-f]+)\s*,\s*('.'|0x[0-9A-Fa-f]+)\s*,", m.group(1)):
        for k in (lower, upper):
            ch = chr(int(k, 16)) if k.startswith("0x") else k[1]
            keys.add("ESC" if ch == "\x1b" else ch.upper())
    return keys


def manual_keys(lines, heading):
    """The keys named in the manual's key table under `heading`: rows of
    two blanks, the key (a character, or ESC) and two or more blanks; the
    table ends at the next blank line after its first row."""
    keys = []
    start = None
    for i, line in enumerate(lines):
        if line.strip() == heading:
            start = i + 1
            break
    if start is None:
        return None
    row = re.compile(r"^  (\S|ESC)  +\S")
    for line in lines[start:]:
        m = row.match(line)
        if m:
            keys.append(m.group(1).upper())
        elif keys and not line.strip():
            break
    return keys


HEADING = re.compile(r"^[0-9]+(\.[0-9]+)*\.? +[A-Z]")


def check_manual(a):
    data = read(a.doc)
    check(data is not None, "%s exists" % a.doc)
    if data is None:
        return
    bad = sorted(set(b for b in data if (b < 0x20 and b not in (0x0A, 0x0C, 0x0D)) or b == 0x7F))
    check(not bad, "no control codes but CR, LF and form feed (found %s)" % [hex(b) for b in bad])
    lines = dos_lines(data)
    check(lines is not None, "every line ends with CR LF")
    if lines is None:
        return
    text = [line.decode("cp437") for line in lines]
    longest = max(len(line.replace("\f", "")) for line in text)
    check(longest <= 79, "at most 79 columns (longest %d)" % longest)
    check(not any(line != line.rstrip() for line in text), "no trailing blanks")
    # Read with TYPE | MORE or LIST, a section should start within a few
    # screens: a numbered heading at least every 60 lines.
    # The quick start's heading is not numbered, but underlined as the
    # parts' headings are.
    heads = [i for i, line in enumerate(text) if HEADING.match(line.replace("\f", "")) or
             (line.strip() and i + 1 < len(text) and text[i + 1].strip() == "=" * len(line.strip()))]
    gaps = [b - a for a, b in zip([0] + heads, heads + [len(text)])]
    check(len(heads) >= 8 and max(gaps) <= 60,
          "numbered headings at least every 60 lines (%d headings, longest stretch %d)"
          % (len(heads), max(gaps)))
    for title, path, table in (("Main menu keys", a.main_menu, "main_keys"),
                               ("Options menu keys", a.options_menu, "options_keys")):
        in_code = code_keys(path, table)
        check(in_code, "%s found in %s" % (table, path))
        named = manual_keys(text, title)
        check(named, "the manual has the table \"%s\"" % title)
        if not in_code or not named:
            continue
        check(len(named) == len(set(named)), "%s: each key once (%s)" % (title, " ".join(named)))
        missing = sorted(set(named) - in_code)
        check(not missing, "%s: every key the manual names exists in the program (not: %s)"
              % (title, " ".join(missing)))
        undocumented = sorted(in_code - set(named))
        check(not undocumented, "%s: every key of the program is in the manual (missing: %s)"
              % (title, " ".join(undocumented)))
    check_first_and_last(text)
    check_figures(text, a.figures)


# The terms FILE_ID.DIZ gives beside the version, and the maker the
# manual's last line names.
TERMS = "Freeware"
AUTHOR = "Kelvor Data Works"
SCREEN_ROWS = 24  # what MORE shows before it asks


def check_first_and_last(text):
    """The quick start fills the first screen: its heading, how to install,
    the first use of both programs and where to look next, all ended
    within the first 24 lines. The last parts are the version history and
    the distribution terms, and the last line names the author."""
    start = next((i for i, line in enumerate(text) if line.strip() == "QUICK START"), None)
    check(start is not None and start < 6, "the manual opens with the heading QUICK START")
    if start is not None:
        ends = next((i for i in range(start + 1, len(text)) if text[i].strip().startswith("Where next")), None)
        while ends is not None and ends < len(text) and text[ends].strip():
            ends += 1
        shown = "\n".join(text[start:ends or 0])
        check(ends is not None and ends <= SCREEN_ROWS,
              "the quick start, up to its \"Where next\", fits the first %d lines (it ends on line %s)"
              % (SCREEN_ROWS, ends))
        for words in ("Install", "KELVOR g /", "FILES.TXT", "ORBLAX", "Left Shift + Alt +"):
            check(words in shown, "the quick start says %r" % words)
    heads = [line for line in text if HEADING.match(line.replace("\f", ""))]
    check(len(heads) >= 2 and "VERSION HISTORY" in heads[-2] and "DISTRIBUTION" in heads[-1],
          "the last two parts are the version history and the distribution terms (%s)" % heads[-2:])
    last = next((line for line in reversed(text) if line.strip()), "")
    check(AUTHOR in last, "the last line names the author, %s (%r)" % (AUTHOR, last.strip()))
    terms_from = max((i for i, line in enumerate(text) if "DISTRIBUTION" in line), default=len(text))
    check(any(TERMS.lower() in line.lower() for line in text[terms_from:]),
          "the distribution terms say %s" % TERMS)


# The manual's measured figures and the rows of the README's figures
# table (tools/figures/figures.sh) they are taken from.
FIGURES = [
    ("ORBLAX in memory while resident", "ORBLAX resident"),
    ("KELVOR in memory while BIMODEM runs", "KELVOR while a child runs"),
    ("memory a program gets at the DOS prompt", "memory for a child at the DOS prompt"),
    ("after it (with its environment)", "what ORBLAX costs a program loaded after it"),
    ("memory BIMODEM gets when S)tart runs it", "memory for a child under KELVOR"),
    ("take from a program it runs", "what KELVOR and its command interpreter take from a child"),
]


def check_figures(text, readme_path):
    """Each measured figure of the manual is the one the README's figures
    table gives now: a figure measured again shows in both."""
    readme = (read(readme_path) or b"").decode("utf-8", "replace")
    for label, row in FIGURES:
        m = re.search(r"^\| %s(?: \([^|]*\))? \| ([0-9]+) bytes" % re.escape(row), readme, re.M)
        check(m, "the README's figures table has the row \"%s\"" % row)
        line = next((line for line in text if line.strip().startswith(label)), None)
        check(line is not None, "the manual gives \"%s\"" % label)
        if m and line is not None:
            want = "{:,} bytes".format(int(m.group(1)))
            check(want in line, "\"%s\" is %s, as the figures table has it (%r; the manual's text is"
                  " docs/kelvor_doc.txt, part 12)" % (label, want, line.strip()))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="what", required=True)
    s = sub.add_parser("archive")
    for option in ("--zip", "--date", "--dos-dir", "--doc", "--diz", "--sample", "--sessions",
                   "--make-zip", "--zip-program"):
        s.add_argument(option, required=True)
    s = sub.add_parser("diz")
    s.add_argument("--diz", required=True)
    s.add_argument("--version", required=True)
    s = sub.add_parser("manual")
    for option in ("--doc", "--main-menu", "--options-menu", "--figures"):
        s.add_argument(option, required=True)
    a = p.parse_args()
    {"archive": check_archive, "diz": check_diz, "manual": check_manual}[a.what](a)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
