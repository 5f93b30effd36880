#!/usr/bin/env python3
"""A DOSBox session of the rig: runs a .COM in DOSBox with a key script,
runs the same program with the same script on the simulated PC (when a
simulated-PC runner is given), and requires the two runs to agree: the
same result (exit status, or "stopped"), the same captures cell for cell
with the cursor, the same files left in the folder. Expectations on the
DOSBox run alone can be added (--expect-status, --expect-file).

Exit status: 0 passed, 1 failed, 77 skipped (DOSBox missing outside CI).
See README.md in this folder.
"""

import argparse
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dosbox_run  # noqa: E402
import key_script  # noqa: E402
import session_compare  # noqa: E402

SKIP = dosbox_run.SKIP
RIG_FILES = {"KEYFEED.COM", "KEYS.BIN", "RUN.BAT", "RC.TXT", "STOPPED.TXT", "RESULT.TXT"}


FINAL = "final"


def collect_captures(rig, names, out_dir):
    """CAPnn.BIN -> out_dir/NAME.bin and NAME.txt, and FINAL.BIN (the screen
    after the program's end) as "final"; returns {name: bytes}."""
    os.makedirs(out_dir, exist_ok=True)
    found = {}
    files = [("CAP%02d.BIN" % number, name) for number, name in enumerate(names)]
    for file_name, name in files + [("FINAL.BIN", FINAL)]:
        path = os.path.join(rig, file_name)
        if not os.path.exists(path):
            continue
        data = open(path, "rb").read()
        found[name] = data
        shutil.copyfile(path, os.path.join(out_dir, name + ".bin"))
        with open(os.path.join(out_dir, name + ".txt"), "w") as f:
            for row in range(25):
                f.write(session_compare._row_text(data, row) + "\n")
            if len(data) == session_compare.CAPTURE:
                f.write("cursor row %d column %d, mode %d, page %d\n" % tuple(data[4000:4004]))
    return found


def run_sim(sim, work, dos_name, script_code, files, args, timeout):
    if not os.access(sim, os.X_OK):
        return "error: the simulated-PC runner %s is not built" % sim
    if os.path.exists(work):
        shutil.rmtree(work)
    c_dir = os.path.join(work, "c")
    rig = os.path.join(work, "rig")
    os.makedirs(c_dir)
    os.makedirs(rig)
    for file_arg in files:
        name, src = dosbox_run.folder_file(file_arg)
        shutil.copyfile(src, os.path.join(c_dir, name))
    script_path = os.path.join(rig, "KEYS.BIN")
    with open(script_path, "wb") as f:
        f.write(script_code)
    command = ["timeout", "-k", "3", str(timeout), sim, "--folder", c_dir, "--script", script_path,
               "--out", rig, "--name", dos_name, "--"] + args.split()
    with open(os.path.join(work, "sim.log"), "w") as log:
        proc = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    if proc.returncode in (124, 137):
        return "timeout"
    result = os.path.join(rig, "RESULT.TXT")
    if proc.returncode != 0 or not os.path.exists(result):
        return "error: the simulated-PC runner failed (status %d), see %s" % (
            proc.returncode, os.path.join(work, "sim.log"))
    return open(result).read().strip()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--name", required=True, help="session name (used for the work folder)")
    p.add_argument("--com", required=True, help="the .COM or .EXE to run")
    p.add_argument("--dos-name", help="its 8.3 name in the folder, without the extension (default: from --com)")
    p.add_argument("--keyfeed", required=True, help="KEYFEED.COM")
    p.add_argument("--script", required=True, help="key script (text form)")
    p.add_argument("--files", nargs="*", default=[], help="files to put into the folder first (NAME=path copies path as NAME)")
    p.add_argument("--args", default="", help="command line of the program")
    p.add_argument("--sim", help="simulated-PC runner executable; without it, DOSBox only")
    p.add_argument("--work", required=True, help="work folder (results are kept there)")
    p.add_argument("--timeout", type=int, default=60, help="seconds for each run")
    p.add_argument("--expect-status", help='e.g. "exit 0" or "stopped"')
    p.add_argument("--expect-file", action="append", default=[], metavar="NAME=PATH",
                   help="the DOSBox run must leave file NAME with the contents of PATH")
    p.add_argument("--ignore-file", action="append", default=[], metavar="NAME",
                   help="a file name left out of the folder comparison")
    o = p.parse_args()

    try:
        script = key_script.compile_script(open(o.script).read())
    except ValueError as e:
        print("%s: %s" % (o.script, e))
        return 1

    if shutil.which("dosbox") is None:
        if dosbox_run.in_ci():
            print("FAIL: dosbox is not installed, and DOSBox sessions must run in CI "
                  "(sudo apt-get install dosbox)")
            return 1
        print("SKIP: dosbox is not installed (sudo apt-get install dosbox)")
        return SKIP

    dos_name = (o.dos_name or os.path.splitext(os.path.basename(o.com))[0]).upper()
    if len(dos_name) > 8 or not dos_name.replace("_", "").isalnum():
        print("%s is not a DOS 8.3 name: give --dos-name" % dos_name)
        return 1
    ignore = RIG_FILES | {dos_name + dosbox_run.program_extension(o.com)} | {n.upper() for n in o.ignore_file}

    problems = []
    dos_work = os.path.join(o.work, "dosbox")
    dos_result = dosbox_run.run(dos_work, o.com, dos_name, o.keyfeed, bytes(script.code),
                                o.files, o.args, o.timeout)
    dos_rig = os.path.join(dos_work, "rig")
    dos_captures = collect_captures(dos_rig, script.captures, os.path.join(dos_work, "captures"))
    print("DOSBox: %s, %d of %d captures (%s)" % (dos_result, len(dos_captures), len(script.captures), dos_work))
    if dos_result.startswith("error") or (dos_result == "timeout" and o.expect_status != "timeout"):
        problems.append("DOSBox run: %s" % dos_result)
    for name in script.captures:
        if name not in dos_captures:
            problems.append("DOSBox run: capture %s was not taken" % name)

    if o.expect_status and dos_result != o.expect_status:
        problems.append("DOSBox run: %s, expected %s" % (dos_result, o.expect_status))
    for pair in o.expect_file:
        name, _, path = pair.partition("=")
        got = session_compare.folder_files(os.path.join(dos_work, "c"), set()).get(name.upper())
        if got is None:
            problems.append("DOSBox run: no file %s" % name)
        elif open(got, "rb").read() != open(path, "rb").read():
            problems.append("DOSBox run: file %s differs from %s" % (name, path))

    if o.sim:
        sim_work = os.path.join(o.work, "sim")
        sim_result = run_sim(o.sim, sim_work, dos_name, bytes(script.code), o.files, o.args, o.timeout)
        sim_captures = collect_captures(os.path.join(sim_work, "rig"), script.captures,
                                        os.path.join(sim_work, "captures"))
        print("simulated PC: %s, %d of %d captures (%s)" % (sim_result, len(sim_captures),
                                                           len(script.captures), sim_work))
        if sim_result != dos_result:
            problems.append("results differ: DOSBox %s, simulated PC %s" % (dos_result, sim_result))
        if dos_result.startswith("exit") and sim_result == dos_result:
            if FINAL not in dos_captures or FINAL not in sim_captures:
                problems.append("the screen after the program's end was not captured on both sides")
        for name in (script.captures + [FINAL]) if not sim_result.startswith("error") else []:
            if name in dos_captures and name not in sim_captures and name != FINAL:
                problems.append("simulated PC: capture %s was not taken" % name)
            if name in dos_captures and name in sim_captures:
                problems += session_compare.compare_capture(name, dos_captures[name], sim_captures[name],
                                                            "dosbox", "sim", script.masks)
        if not sim_result.startswith("error"):
            problems += session_compare.compare_folders(os.path.join(dos_work, "c"), os.path.join(sim_work, "c"),
                                                        "dosbox", "sim", ignore)

    for line in problems:
        print(line)
    print("FAILED" if problems else "passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
