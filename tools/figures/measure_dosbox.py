#!/usr/bin/env python3
"""The memory figures only DOSBox can measure, one "<name> <value>" a line.

Runs memfree_dosbox.py (the conventional memory a child gets, run by run)
and stack_dosbox.py (KELVOR's deepest stack use) on the programs of a
build and writes what they measured:

  measured_on <program> <sha256>   the program the figures below are of
  memory.<run> <bytes>             the block a child got in that run (the
                                   runs memfree_dosbox.py names)
  kelvor.stack_deepest <bytes>     the deepest stack use over every command,
  kelvor.stack_painted <bytes>       of the stack painted at start-up
  skipped <figure> <why>           a figure that could not be measured

Usage: measure_dosbox.py <build dir> <out file> [timeout seconds]
The file is written whole or not at all (a new file renamed over the old).
Ends with status 0 when every figure was measured, 77 when DOSBox is
missing on a developer's machine (ctest's skip; 1 under CI=true, where it
must run), 1 when a run failed."""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "dosbox"))
import dosbox_run  # noqa: E402
import measure_build  # noqa: E402

RUNS = ("kelvor", "kelvor_ems", "kelvor_disk", "kelvor_unswapped", "feeder", "prompt", "bare", "orblax")


def measure(build, timeout):
    lines = []
    built = dict(measure_build.measure(build, os.environ.get("NM", "nm")))
    for program in ("kelvor", "orblax"):
        if "%s.sha256" % program in built:
            lines.append(("measured_on", "%s %s" % (program, built["%s.sha256" % program])))
    if shutil.which("dosbox") is None:
        for run in RUNS:
            lines.append(("skipped", "memory.%s DOSBox is not installed" % run))
        lines.append(("skipped", "kelvor.stack_deepest DOSBox is not installed"))
        return lines, "missing"
    work = os.path.join(build, "figures")
    failed = False
    out = subprocess.run([sys.executable, os.path.join(HERE, "memfree_dosbox.py"), build,
                          os.path.join(work, "memfree"), str(timeout)], capture_output=True, text=True)
    seen = set()
    for line in out.stdout.splitlines():
        words = line.split()
        if len(words) == 4 and words[0] in RUNS and all(w.isdigit() for w in words[1:]):
            lines.append(("memory.%s" % words[0], int(words[3])))
            seen.add(words[0])
        elif words:
            print(line)
    for run in RUNS:
        if run not in seen:
            failed = True
            why = next((l for l in out.stdout.splitlines() if l.startswith(run + " failed:")),
                       out.stdout.strip().splitlines()[-1:] or ["memfree_dosbox.py printed nothing"])
            lines.append(("skipped", "memory.%s %s" % (run, "".join(why))))
    out = subprocess.run([sys.executable, os.path.join(HERE, "stack_dosbox.py"), build,
                          os.path.join(work, "stack"), str(timeout)], capture_output=True, text=True)
    last = out.stdout.strip().splitlines()[-1:] or [""]
    words = last[0].split()
    if out.returncode == 0 and len(words) == 4 and words[0] == "deepest":
        lines.append(("kelvor.stack_deepest", int(words[1])))
        lines.append(("kelvor.stack_painted", int(words[3])))
    else:
        failed = True
        lines.append(("skipped", "kelvor.stack_deepest stack_dosbox.py: %s" % (last[0] or "no answer")))
    return lines, "failed" if failed else "measured"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    timeout = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    lines, outcome = measure(build, timeout)
    text = "".join("%s %s\n" % line for line in lines)
    sys.stdout.write(text)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + ".new", "w") as f:
        f.write(text)
    os.replace(out + ".new", out)
    if outcome == "missing":
        return dosbox_run.missing_tools_status(["dosbox"])
    return 1 if outcome == "failed" else 0


if __name__ == "__main__":
    sys.exit(main())
