#!/usr/bin/env python3
"""The closing line of the test command: each test counted once.

Reads the output of ctest runs (per-test result lines such as
"12/40 Test #873: dosbox.get_pick .....   Passed   1.28 sec") and of
fuzz/smoke.sh ("fuzz smoke: NAME passed"), and prints
    tests: N passed, N failed, N skipped
A test that ran in more than one run (the host tests run plainly and
with the sanitizers) counts once: failed when it failed in any run,
passed when it passed in one and failed in none, skipped when it was
skipped (or disabled) wherever it was listed. ctest's "Not Run",
"Timeout" and exceptions are failures. A ctest run whose output lacks
ctest's summary line ended early and counts as one more failure.

usage: test_tally.py CTEST_LOG... [--fuzz FUZZ_LOG]
Exit status 0 when nothing failed.
"""
import re
import sys

RESULT = re.compile(r"^\s*\d+/\d+\s+Test\s+#\d+:\s+(\S+)\s+\.*\s*(\*{3})?(\S+)")
SUMMARY = re.compile(r"tests passed, \d+ tests failed out of \d+")
FUZZ = re.compile(r"^fuzz smoke: (\S+) (passed|failed)$")

RANK = {"skipped": 0, "passed": 1, "failed": 2}


def outcome(word, rest):
    if word == "Passed":
        return "passed"
    # A disabled test shows as "***Not Run (Disabled)".
    if word == "Skipped" or "(Disabled)" in rest:
        return "skipped"
    return "failed"


def main(argv):
    ctest_logs, fuzz_logs = [], []
    args = iter(argv)
    for a in args:
        if a == "--fuzz":
            fuzz_logs.append(next(args))
        else:
            ctest_logs.append(a)
    seen = {}
    problems = []

    def note(name, result):
        if RANK[result] > RANK.get(seen.get(name), -1):
            seen[name] = result

    for path in ctest_logs:
        try:
            text = open(path, errors="replace").read()
        except OSError:
            problems.append("%s: missing" % path)
            continue
        for line in text.splitlines():
            m = RESULT.match(line)
            if m:
                note(m.group(1), outcome(m.group(3), line[m.end():]))
        if not SUMMARY.search(text):
            problems.append("%s: the run ended without ctest's summary" % path)
    for path in fuzz_logs:
        try:
            text = open(path, errors="replace").read()
        except OSError:
            problems.append("%s: missing" % path)
            continue
        found = False
        for line in text.splitlines():
            m = FUZZ.match(line)
            if m:
                found = True
                note("fuzz." + m.group(1), m.group(2))
        if not found:
            problems.append("%s: no fuzzer result" % path)

    counts = {r: sum(1 for v in seen.values() if v == r) for r in RANK}
    for p in problems:
        print(p)
    for name in sorted(n for n, v in seen.items() if v == "failed"):
        print("failed: " + name)
    failed = counts["failed"] + len(problems)
    print("tests: %d passed, %d failed, %d skipped" % (counts["passed"], failed, counts["skipped"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
