"""Conventional memory for a child, measured in DOSBox with MEMFREE.COM.

Five runs, each headless and bounded in time:
  kelvor  KELVOR.COM 2 9600 under the rig's key feeder, with MEMFREE.COM
          in the folder as BIPATH.COM; the keys E (KELVOR runs
          "bipath bimodem.pth" through COMSPEC) and ESC.
  feeder  MEMFREE.COM at the DOS prompt under the same key feeder, so the
          difference to the first run is what KELVOR (and the command
          interpreter it starts) costs.
  prompt  MEMFREE.COM at the bare DOS prompt, no feeder.
  bare    as kelvor, but the two keys are typed ahead into the BIOS
          buffer (KEYFEED /T, which stays nowhere) before KELVOR starts:
          what a child gets under KELVOR on a PC, with no feeder resident.
  orblax  ORBLAX.COM loaded at the bare DOS prompt, then MEMFREE.COM: the
          difference to the prompt run is what ORBLAX costs a program
          started after it (its image, its environment block and the
          memory control blocks).
Prints one line per run: "<run> <largest free> <own block> <child block>"
in bytes, or "<run> failed: <why>".
Usage: memfree_dosbox.py <build dir> <work dir> [timeout seconds]
"""

import os
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "dosbox"))
import dosbox_run  # noqa: E402
import key_script  # noqa: E402

KELVOR_KEYS = "idle 1\nkey e\nidle 1\nkey esc\n"


def parse(path):
    """{'largest free block': bytes, 'own block': bytes, 'child block': bytes}"""
    values = {}
    for line in open(path, newline="").read().split("\r\n"):
        words = line.split()
        if len(words) >= 4 and words[-1] == "bytes":
            values[" ".join(words[:-4])] = int(words[-2])
    return values


def report(name, c_dir, result):
    path = os.path.join(c_dir, "MEMFREE.TXT")
    if not os.path.exists(path):
        print("%s failed: %s, no MEMFREE.TXT" % (name, result))
        return
    v = parse(path)
    print("%s %d %d %d" % (name, v["largest free block"], v["own block"], v["child block"]))


def bare_prompt(name, work, files, commands, timeout):
    """DOS command lines at DOSBox's prompt with no feeder loaded; files:
    {folder name: path or bytes}."""
    if os.path.exists(work):
        shutil.rmtree(work)
    c_dir = os.path.join(work, "c")
    os.makedirs(c_dir)
    for folder_name, source in files.items():
        if isinstance(source, bytes):
            with open(os.path.join(c_dir, folder_name), "wb") as f:
                f.write(source)
        else:
            shutil.copyfile(source, os.path.join(c_dir, folder_name))
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(dosbox_run.CONF)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = ["timeout", "-k", "3", str(timeout), "dosbox", "-conf", conf,
               "-c", 'mount c "%s"' % c_dir, "-c", "c:"]
    for line in commands:
        command += ["-c", line]
    command += ["-c", "exit"]
    with open(os.path.join(work, "dosbox.log"), "w") as log:
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, env=env, cwd=work,
                                start_new_session=True)
        try:
            proc.wait(timeout=timeout + 5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    report(name, c_dir, "status %d" % proc.returncode)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    # DOSBox runs in the work folder and mounts what it is given from there.
    build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    timeout = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    dos = os.path.join(build, "dos")
    memfree = os.path.join(dos, "MEMFREE.COM")
    keyfeed = os.path.join(dos, "KEYFEED.COM")
    kelvor = os.path.join(dos, "KELVOR.COM")
    orblax = os.path.join(dos, "ORBLAX.COM")
    for f in (memfree, keyfeed, kelvor, orblax):
        if not os.path.exists(f):
            print("memfree: %s is not built" % f)
            return 1
    if shutil.which("dosbox") is None:
        print("memfree: dosbox is not installed")
        return 1
    os.makedirs(work, exist_ok=True)

    # The stand-in goes into the folder under BIPATH's name.
    files = os.path.join(work, "files")
    os.makedirs(files, exist_ok=True)
    bipath = os.path.join(files, "BIPATH.COM")
    shutil.copyfile(memfree, bipath)
    run = os.path.join(work, "kelvor")
    result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed,
                            bytes(key_script.compile_script(KELVOR_KEYS).code),
                            [bipath], "2 9600", timeout)
    report("kelvor", os.path.join(run, "c"), result)

    run = os.path.join(work, "feeder")
    result = dosbox_run.run(run, memfree, "MEMFREE", keyfeed,
                            bytes(key_script.compile_script("").code), [], "", timeout)
    report("feeder", os.path.join(run, "c"), result)

    bare_prompt("prompt", os.path.join(work, "prompt"), {"MEMFREE.COM": memfree}, ["MEMFREE"], timeout)

    bare_prompt("bare", os.path.join(work, "bare"),
                {"KELVOR.COM": kelvor, "BIPATH.COM": memfree, "KEYFEED.COM": keyfeed,
                 "KEYS.BIN": bytes(key_script.compile_script(KELVOR_KEYS).code)},
                ["KEYFEED /T KEYS.BIN", "KELVOR 2 9600"], timeout)

    bare_prompt("orblax", os.path.join(work, "orblax"),
                {"ORBLAX.COM": orblax, "MEMFREE.COM": memfree}, ["ORBLAX", "MEMFREE"], timeout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
