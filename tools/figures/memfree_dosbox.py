"""Conventional memory for a child, measured in DOSBox with MEMFREE.COM.

The runs, each headless and bounded in time:
  kelvor  KELVOR.EXE 2 9600 under the rig's key feeder, with MEMFREE.COM
          in the folder as BIPATH.COM; the keys E (KELVOR runs
          "bipath bimodem.pth" through COMSPEC) and ESC. DOSBox's default
          XMS and EMS are on: KELVOR's image goes to XMS.
  kelvor_ems, kelvor_disk, kelvor_unswapped
          the same with XMS off (the image goes to EMS), with XMS and EMS
          off (to a swap file in the current directory, as no TEMP is
          set), and with both off and TEMP naming a full 360 KB FAT
          floppy (nothing can take the image: the child runs with KELVOR
          in memory).
  feeder  MEMFREE.COM at the DOS prompt under the same key feeder, so the
          difference to the first run is what KELVOR (and the command
          interpreter it starts) costs.
  prompt  MEMFREE.COM at the bare DOS prompt, no feeder.
  bare    as kelvor, but the two keys are typed ahead into the BIOS
          buffer (KEYFEED /T, which stays nowhere) before KELVOR starts:
          what a child gets under KELVOR on a PC, with no feeder resident.
  orblax  ORBLAX.EXE loaded at the bare DOS prompt, then MEMFREE.COM: the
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


def conf_with(xms, ems, autoexec=()):
    """The rig's dosbox.conf with XMS and EMS on or off and lines added to
    its [autoexec] section (its last)."""
    conf = dosbox_run.CONF
    for name, on in (("xms", xms), ("ems", ems)):
        line = "%s=true" % name
        assert line in conf, line
        conf = conf.replace(line, "%s=%s" % (name, "true" if on else "false"))
    return conf + "".join(line + "\n" for line in autoexec)


def full_floppy(path):
    """A 360 KB FAT image with no free cluster left, or None without the
    tools (mkfs.fat, mtools)."""
    if not all(shutil.which(t) for t in ("mkfs.fat", "mcopy", "mdir")):
        return None
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["mkfs.fat", "-C", path, "360"], check=True, stdout=subprocess.DEVNULL)
    listing = subprocess.run(["mdir", "-i", path], capture_output=True, text=True, check=True).stdout
    free = int(listing.split("bytes free")[0].splitlines()[-1].replace(" ", ""))
    filler = path + ".fill"
    with open(filler, "wb") as f:
        f.write(b"\xF6" * free)
    subprocess.run(["mcopy", "-i", path, filler, "::FILL.DAT"], check=True)
    os.remove(filler)
    return path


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
    kelvor = os.path.join(dos, "KELVOR.EXE")
    orblax = os.path.join(dos, "ORBLAX.EXE")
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
    keys = bytes(key_script.compile_script(KELVOR_KEYS).code)
    floppy = full_floppy(os.path.join(work, "full.img"))
    runs = [("kelvor", conf_with(True, True)),
            ("kelvor_ems", conf_with(False, True)),
            ("kelvor_disk", conf_with(False, False))]
    if floppy:
        runs.append(("kelvor_unswapped", conf_with(False, False, [
            'imgmount e "%s" -t floppy' % floppy, "set TEMP=E:\\"])))
    else:
        print("kelvor_unswapped failed: mkfs.fat and mcopy (dosfstools, mtools) are not installed")
    for name, conf in runs:
        run = os.path.join(work, name)
        result = dosbox_run.run(run, kelvor, "KELVOR", keyfeed, keys, [bipath], "2 9600",
                                timeout, conf=conf)
        report(name, os.path.join(run, "c"), result)

    run = os.path.join(work, "feeder")
    result = dosbox_run.run(run, memfree, "MEMFREE", keyfeed,
                            bytes(key_script.compile_script("").code), [], "", timeout)
    report("feeder", os.path.join(run, "c"), result)

    bare_prompt("prompt", os.path.join(work, "prompt"), {"MEMFREE.COM": memfree}, ["MEMFREE"], timeout)

    bare_prompt("bare", os.path.join(work, "bare"),
                {"KELVOR.EXE": kelvor, "BIPATH.COM": memfree, "KEYFEED.COM": keyfeed,
                 "KEYS.BIN": bytes(key_script.compile_script(KELVOR_KEYS).code)},
                ["KEYFEED /T KEYS.BIN", "KELVOR 2 9600"], timeout)

    bare_prompt("orblax", os.path.join(work, "orblax"),
                {"ORBLAX.EXE": orblax, "MEMFREE.COM": memfree}, ["ORBLAX", "MEMFREE"], timeout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
