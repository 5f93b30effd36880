#!/usr/bin/env python3
"""Checks every measured figure of the README and of KELVOR.DOC against a
measurement of this build, so that a figure goes stale only with a failing
test.

  check_figures.py --build B --dosbox-figures F --readme README --manual DOC

What the host can measure comes from the build itself, measured again
here (tools/figures/measure_build.py: the programs' files, the symbols of
their linked images, the size constants of shell/program_memory.h and
tagger/orblax.h). What only DOSBox can measure (the memory a child gets,
KELVOR's deepest stack use) comes from F, which
tools/figures/measure_dosbox.py writes (the test figures.dosbox, and
figures.sh); its figures count only when they were measured on this
build's very programs.

Every row of the README's figures table is either checked, number by
number, or named below as a time (which the machine sets, not the build)
or as a figure only figures.sh measures; a row this script does not know
fails, and so does a number in a checked row that no check covers. The
manual's part 12 is checked the same way, and so are the heap, stack and
stub sizes the README's and the manual's text give, and the stack's
deepest use and margin that shell/program_memory.h states.

Each check prints one line; the script ends with status 1 when any failed."""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "figures"))
import measure_build  # noqa: E402

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def note(what):
    print("      " + what)


def in_ci():
    return os.environ.get("CI", "").lower() in ("1", "true", "yes")


def kb(n):
    return "%.1f" % (n / 1024)


class Figures:
    """The measurements: the build's, and DOSBox's where they are of this
    build. get(name) is None, with the reason kept, when one is missing."""

    def __init__(self, build, dosbox_file, nm):
        self.values = {}
        self.missing = {}
        for name, value in measure_build.measure(build, nm):
            if name == "skipped":
                self.missing[value.split()[0]] = value
            else:
                self.values[name] = value
        self.read_dosbox(dosbox_file)

    def read_dosbox(self, path):
        try:
            with open(path) as f:
                lines = [line.rstrip("\n").split(" ", 1) for line in f if line.strip()]
        except OSError:
            self.dosbox_missing = "%s does not exist: the test figures.dosbox (or figures.sh) writes it" % path
            return
        measured_on = dict(value.split() for name, value in lines if name == "measured_on")
        stale = [p for p in ("kelvor", "orblax")
                 if measured_on.get(p) != self.values.get("%s.sha256" % p)]
        if stale:
            self.dosbox_missing = ("%s was measured on other programs than this build's (%s): run "
                                   "ctest -L release, or tools/figures/figures.sh" % (path, ", ".join(stale)))
            return
        self.dosbox_missing = None
        for name, value in lines:
            if name == "skipped":
                figure, _, why = value.partition(" ")
                self.missing[figure] = why
            elif name != "measured_on":
                self.values[name] = int(value)

    def get(self, name):
        if name in self.values:
            return self.values[name]
        if (name.startswith("memory.") or name.startswith("kelvor.stack_")) and self.dosbox_missing:
            return None
        return None

    def why_missing(self, name):
        if (name.startswith("memory.") or name.startswith("kelvor.stack_")) and self.dosbox_missing:
            return self.dosbox_missing
        return self.missing.get(name, "not measured")


unchecked = []


def want(place, text, pattern, value, what, covered):
    """The number that pattern's group 1 finds in text is value (a number,
    or a text for hexadecimal); each match's span goes into covered."""
    m = re.search(pattern, text)
    if not m:
        check(False, "%s gives %s (no match for %r in %r)" % (place, what, pattern, text))
        return
    covered.append(m.span(1))
    found = m.group(1).replace(",", "")
    if value is None:
        unchecked.append("%s: %s" % (place, what))
        return
    check(found == str(value), "%s: %s is %s, as measured (it says %s)" % (place, what, value, m.group(1)))


def all_numbers_covered(place, text, covered):
    """Every number in text lies in a span a check covered, or is a KB
    figure right after a covered byte count."""
    for m in re.finditer(r"(?<![A-Za-z0-9_.])[0-9][0-9A-F,.]*h?", text):
        if not any(a <= m.start() < b for a, b in covered):
            check(False, "%s: the number %s in %r is checked against a measurement (no check covers it)"
                  % (place, m.group(0), text))


def kb_agree(place, text, covered):
    """Each "N bytes (K KB)" has K = N / 1024 to one decimal."""
    for m in re.finditer(r"([0-9][0-9,]*) bytes \(([0-9.]+) KB\)", text):
        n = int(m.group(1).replace(",", ""))
        covered.append(m.span(2))
        check(m.group(2) == kb(n), "%s: %s bytes are %s KB (it says %s KB)" % (place, m.group(1), kb(n), m.group(2)))


def rows(readme):
    """The README's figures table: (label, value) for each row."""
    lines = readme.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == "| Figure | Value |"), None)
    if start is None:
        return None
    table = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 2:
            table.append(tuple(cells))
    return table


# Rows whose numbers are times, set by the machine and its load, not by
# the build: figures.sh measures them, nothing checks them.
TIMES = [r"first page, 1 KB listing", r"first page, 1 KB listing, 250 picks in BIMODEM.PTH .*",
         r"first page, 200 MB listing", r"paging a 200 MB listing to its end",
         r"the reference scan \(REFSCAN\.COM.*", r"a page after PgDn, the same listings .*",
         r"End, the same listings, against the reference scan", r"find a name ten lines from the end, the same listings",
         r"a find that misses, the same listings"]
# Rows only figures.sh measures: callgrind over the simulated PC in an
# unoptimised host build, which is not the build under test.
FIGURES_SH_ONLY = [r"instructions per received byte, simulated PC \(callgrind\)", r"host kelvor idle .*"]


def readme_checks(f):
    """(label pattern, [(value pattern, measured value, what)]) for each row
    checked; the program's file names are the build's."""
    g = f.get
    def diff(a, b):
        return None if g(a) is None or g(b) is None else g(a) - g(b)
    kelvor = re.escape(str(f.values.get("kelvor.file", "KELVOR.???")))
    orblax = re.escape(str(f.values.get("orblax.file", "ORBLAX.???")))
    return [
        (kelvor, [(r"^([0-9]+) bytes", g("kelvor.size"), "the file's size")]),
        (orblax, [(r"^([0-9]+) bytes", g("orblax.size"), "the file's size")]),
        (r"KELVOR's segments", [
            (r"^code ([0-9]+) bytes", g("kelvor.code_segment"), "the code segment"),
            (r"with the prefix, ([0-9]+) bytes left", g("kelvor.code_left"), "the code segment's room"),
            (r"; data ([0-9]+) bytes", g("kelvor.data_segment"), "the data segment"),
            (r"data [0-9]+ bytes, ([0-9]+) bytes left", g("kelvor.data_left"), "the data segment's room")]),
        (r"ORBLAX's segments", [
            (r"^code ([0-9]+) bytes", g("orblax.code_segment"), "the code segment"),
            (r"with the prefix, ([0-9]+) bytes left", g("orblax.code_left"), "the code segment's room"),
            (r"; data ([0-9]+) bytes", g("orblax.data_segment"), "the data segment"),
            (r"data [0-9]+ bytes, ([0-9]+) bytes left", g("orblax.data_left"), "the data segment's room")]),
        (r"KELVOR while a child runs", [
            (r"^([0-9]+) bytes swapped out", g("kelvor.kept_swapped"), "what stays swapped out"),
            (r"unswapped ([0-9]+)", g("kelvor.kept_unswapped"), "what stays unswapped"),
            (r"prefix and code ([0-9]+)", diff("kelvor.image", "kelvor.static_data"), "the prefix and code"),
            (r"static data ([0-9]+)", g("kelvor.static_data"), "the static data"),
            (r"heap ([0-9]+)", g("kelvor.heap"), "the heap"),
            (r"stack ([0-9]+)", g("kelvor.stack"), "the stack")]),
        (r"KELVOR's stack, deepest use in DOSBox over every command", [
            (r"^([0-9]+) of", g("kelvor.stack_deepest"), "the deepest use"),
            (r"of ([0-9]+) bytes", g("kelvor.stack"), "the stack's size")]),
        (r"ORBLAX resident", [
            (r"^([0-9]+) bytes", g("orblax.resident"), "the resident image"),
            (r"\(([0-9]+) paragraphs\)", g("orblax.resident_paragraphs"), "its paragraphs"),
            (r"up to the data segment ([0-9]+) paragraphs", g("orblax.data_paragraph"), "the paragraphs before its data"),
            (r"static data end ([0-9A-F]+)h", g("orblax.static_end"), "the end of its static data"),
            (r"heap ([0-9]+)", g("orblax.heap"), "the heap"),
            (r"stack ([0-9]+)", g("orblax.stack"), "the stack")]),
        (r"what ORBLAX costs a program loaded after it \(DOSBox 0\.74\)", [
            (r"^([0-9]+) bytes", diff("memory.prompt", "memory.orblax"), "what a later program loses"),
            (r"resident image of ([0-9]+) bytes", g("orblax.resident"), "the resident image")]),
        (r"memory for a child under KELVOR \(DOSBox 0\.74, E; swapped to XMS, DOSBox's default\)", [
            (r"^([0-9]+) bytes", g("memory.bare"), "the child's memory")]),
        (r"memory for a child under KELVOR with the key feeder resident, unswapped \(.*\)", [
            (r"^([0-9]+) bytes", g("memory.kelvor_unswapped"), "the child's memory")]),
        (r"memory for a child under KELVOR with the test rig's key feeder resident \(DOSBox 0\.74, E\), "
         r"swapped to XMS, to EMS \(xms=false\) or to a file \(xms=false ems=false\)", [
            (r"^([0-9]+) bytes", g("memory.kelvor"), "the child's memory, swapped to XMS"),
            (r"^([0-9]+) bytes", g("memory.kelvor_ems"), "the child's memory, swapped to EMS"),
            (r"^([0-9]+) bytes", g("memory.kelvor_disk"), "the child's memory, swapped to a file")]),
        (r"memory for a child at the DOS prompt \(DOSBox 0\.74\)", [
            (r"^([0-9]+) bytes", g("memory.prompt"), "the child's memory"),
            (r"; ([0-9]+) bytes with the key feeder", g("memory.feeder"), "with the key feeder resident")]),
        (r"what KELVOR and its command interpreter take from a child", [
            (r"^([0-9]+) bytes swapped out", diff("memory.prompt", "memory.bare"), "taken swapped out"),
            (r"^([0-9]+) bytes swapped out", diff("memory.feeder", "memory.kelvor"),
             "taken swapped out, under the key feeder"),
            (r"([0-9]+) bytes unswapped", diff("memory.feeder", "memory.kelvor_unswapped"), "taken unswapped")]),
        (r"instructions per received byte, real mode \(%s\)" % kelvor, [
            (r"^([0-9]+),", g("kelvor.isr_real_mode"), "the instructions, COM2 entry to IRET")]),
    ]


def check_readme(f, readme):
    table = rows(readme)
    check(table, "the README has its figures table (| Figure | Value |)")
    if not table:
        return
    checks = readme_checks(f)
    for label, value in table:
        place = "README, %s" % label
        if any(re.fullmatch(p, label) for p in TIMES):
            note("%s: a time, not checked (%s)" % (place, value))
            continue
        if any(re.fullmatch(p, label) for p in FIGURES_SH_ONLY):
            note("%s: measured by figures.sh alone, not checked (%s)" % (place, value))
            continue
        known = [c for p, c in checks if re.fullmatch(p, label)]
        check(known, "%s: a row this check knows (add it to tools/release/check_figures.py)" % place)
        if not known:
            continue
        covered = []
        for pattern, measured, what in known[0]:
            want(place, value, pattern, measured, what, covered)
        kb_agree(place, value, covered)
        all_numbers_covered(place, value, covered)
    # The text's own sizes: "a 2048-byte heap and a 2048-byte stack" is
    # KELVOR's or ORBLAX's, as the headers give them and the link made them.
    pairs = re.findall(r"([0-9]+)-byte\s+heap\b[^.]*?\b([0-9]+)-byte\s+stack", readme)
    sizes = {name: (f.get("%s.heap_bytes" % name), f.get("%s.stack_bytes" % name)) for name in ("kelvor", "orblax")}
    for heap, stack in pairs:
        check((int(heap), int(stack)) in sizes.values(),
              "README: a %s-byte heap and a %s-byte stack are KELVOR's or ORBLAX's (%s)" % (heap, stack, sizes))
    check(sizes["kelvor"] == (f.get("kelvor.heap"), f.get("kelvor.stack")) and
          sizes["orblax"] == (f.get("orblax.heap"), f.get("orblax.stack")),
          "the headers' heap and stack sizes are those linked (%s)" % sizes)
    for m in re.finditer(r"stub of about ([0-9.]+) KB", readme):
        check(f.get("kelvor.kept_swapped") is not None and m.group(1) == kb(f.get("kelvor.kept_swapped")),
              "README: the swap stub of about %s KB is what stays swapped out (%s bytes)"
              % (m.group(1), f.get("kelvor.kept_swapped")))


def manual_checks(f):
    g = f.get
    def diff(a, b):
        return None if g(a) is None or g(b) is None else g(a) - g(b)
    number = r"([0-9][0-9,]*) bytes"
    # (the line's start, the measured value, what), and for a figure on the
    # line below, the label None.
    return [
        ("ORBLAX in memory while resident", g("orblax.resident"), "ORBLAX's resident image"),
        ("after it (with its environment)", diff("memory.prompt", "memory.orblax"),
         "what ORBLAX takes from a later program"),
        ("KELVOR in memory while BIMODEM runs", g("kelvor.kept_swapped"), "what KELVOR keeps swapped out"),
        ("swapped out; when it cannot swap", g("kelvor.kept_unswapped"), "what KELVOR keeps unswapped"),
        ("memory a program gets at the DOS prompt", g("memory.prompt"), "a child's memory at the prompt"),
        ("memory BIMODEM gets when S)tart runs it", g("memory.bare"), "a child's memory under KELVOR"),
        ("take from a program it runs", diff("memory.prompt", "memory.bare"),
         "what KELVOR and its command interpreter take swapped out"),
        ("swapped out; when it cannot swap", diff("memory.feeder", "memory.kelvor_unswapped"),
         "what KELVOR and its command interpreter take unswapped"),
    ], number


def check_manual(f, manual):
    lines = manual.splitlines()
    start = next((i for i, line in enumerate(lines) if re.match(r"^12\. MEMORY\s*$", line)), None)
    check(start is not None, "the manual has its part 12, MEMORY")
    if start is None:
        return
    end = next((i for i in range(start + 1, len(lines)) if re.match(r"^13\. ", lines[i])), len(lines))
    part = lines[start:end]
    checks, number = manual_checks(f)
    used = set()
    for label, measured, what in checks:
        at = next((i for i, line in enumerate(part) if line.strip().startswith(label) and i not in used), None)
        check(at is not None, "the manual's part 12 gives %s (\"%s\")" % (what, label))
        if at is None:
            continue
        used.add(at)
        covered = []
        want("KELVOR.DOC, part 12, %s" % label, part[at], number, measured, what, covered)
    for i, line in enumerate(part):
        if re.search(r"[0-9] bytes", line) and "on disk" not in line:
            check(i in used, "KELVOR.DOC, part 12: %r is a figure a check covers" % line.strip())
        covered = []
        kb_agree("KELVOR.DOC, part 12", line, covered)
    text = " ".join(line.strip() for line in part)
    m = re.search(r"a ([0-9]+) KB heap and a ([0-9]+) KB stack", text)
    check(m, "the manual's part 12 gives KELVOR's heap and stack")
    if m:
        heap, stack = f.get("kelvor.heap_bytes"), f.get("kelvor.stack_bytes")
        check(int(m.group(1)) * 1024 == heap and int(m.group(2)) * 1024 == stack,
              "the manual: a %s KB heap and a %s KB stack are KELVOR's (%s and %s bytes)"
              % (m.group(1), m.group(2), heap, stack))
    for m in re.finditer(r"keeps only about ([0-9.]+) KB", text):
        check(f.get("kelvor.kept_swapped") is not None and m.group(1) == kb(f.get("kelvor.kept_swapped")),
              "the manual: about %s KB stay swapped out (%s bytes)" % (m.group(1), f.get("kelvor.kept_swapped")))


def check_header(f, path):
    """The stack's deepest use and margin that shell/program_memory.h
    states, which the README points to, are the measured ones."""
    with open(path) as h:
        text = " ".join(line.strip().lstrip("/").strip() for line in h)
    deepest, stack = f.get("kelvor.stack_deepest"), f.get("kelvor.stack_bytes")
    m = re.search(r"deepest use measured in DOSBox .*? is ([0-9]+) bytes", text)
    check(m, "%s gives the deepest stack use measured" % path)
    if m:
        want(path, m.group(0), r"is ([0-9]+) bytes", deepest, "the deepest stack use", [])
    m = re.search(r"margin of ([0-9]+) bytes", text)
    check(m, "%s gives the stack's margin" % path)
    if m:
        want(path, m.group(0), r"margin of ([0-9]+) bytes",
             None if deepest is None else stack - deepest, "the stack's margin", [])


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--dosbox-figures", required=True)
    p.add_argument("--readme", required=True)
    p.add_argument("--manual", required=True)
    p.add_argument("--nm", default=os.environ.get("NM", "nm"))
    a = p.parse_args()
    f = Figures(a.build, a.dosbox_figures, a.nm)
    with open(a.readme, encoding="utf-8") as r:
        check_readme(f, r.read())
    with open(a.manual, "rb") as m:
        check_manual(f, m.read().decode("cp437"))
    check_header(f, measure_build.HEADERS["kelvor"][0])
    if unchecked:
        missing = sorted(set(f.why_missing(n) for n in f.missing) | ({f.dosbox_missing} - {None}))
        for what in unchecked:
            note("not checked, no measurement: " + what)
        for why in missing:
            note("because: " + why)
        # Where DOSBox must run, a figure it did not measure is a failure.
        if in_ci():
            check(False, "every figure measured (CI=true): %d were not" % len(unchecked))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
