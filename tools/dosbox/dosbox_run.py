"""One run of a .COM in DOSBox, headless and bounded in time.

Layout of a run folder:
    c/        mounted as C: and the current directory: the program, the
              input files, and whatever the program leaves there
    rig/      mounted as D:: KEYFEED.COM, KEYS.BIN, RUN.BAT; STARTED.TXT,
              written by the batch file's first command; the feeder's
              captures CAPnn.BIN and STOPPED.TXT, the exit status RC.TXT,
              and FINAL.BIN, the screen as the program left it when it ended
    dosbox.conf, dosbox.log (and dosbox-first.log when the first start
              failed)

A DOSBox that ends before its batch file has begun (it could not start,
which a loaded machine makes more likely) has its output printed and is
started once more.
"""

import os
import shutil
import subprocess
import time

from process_group import stop_group

CONF = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
"""


# ctest's code for a skipped test (each session's SKIP_RETURN_CODE).
SKIP = 77


def in_ci():
    return os.environ.get("CI", "").lower() in ("1", "true", "yes")


def missing_tools_status(missing):
    """None when nothing is missing; else says what is and gives the status a
    session ends with: a failure in CI, where sessions must run, a skip on a
    developer's machine."""
    if not missing:
        return None
    print("needs " + ", ".join(missing))
    return 1 if in_ci() else SKIP


def dosbox_missing_status():
    return missing_tools_status([] if shutil.which("dosbox") else ["dosbox"])


def with_serial(conf, port, device):
    """conf with COM<port> set to device instead of disabled."""
    line = "serial%d=disabled" % port
    assert line in conf, line
    return conf.replace(line, "serial%d=%s" % (port, device))


def nullmodem(tcp_port):
    """A null modem that connects once, at start-up, to our TCP peer and
    passes bytes raw (the peer must listen before DOSBox starts)."""
    return "nullmodem server:127.0.0.1 port:%d transparent:1" % tcp_port


def _dos_name_ok(name):
    """An 8.3 name as DOS shows it: what DOSBox would otherwise mangle."""
    stem, dot, ext = name.partition(".")
    allowed = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$~!#&@()")
    return (1 <= len(stem) <= 8 and len(ext) <= 3 and "." not in ext and
            set(stem + ext) <= allowed)


def program_extension(program):
    """.COM or .EXE, as the built program is named: DOS tells the formats
    apart by the file's first bytes, the command interpreter finds a
    program by its extension."""
    return os.path.splitext(program)[1].upper() or ".COM"


def folder_file(file_arg):
    """A file for the folder: "path", copied under its own name in upper
    case, or "NAME=path", copied as NAME (test stand-ins are built under
    names of their own and take the real program's name only here)."""
    name, eq, path = file_arg.partition("=")
    if eq and os.sep not in name:
        return name.upper(), path
    return os.path.basename(file_arg).upper(), file_arg


def _batch(dos_name, args, before=(), after=()):
    """RUN.BAT: load the feeder, run the program, record its exit status.
    DOSBox has no %ERRORLEVEL%, and a redirection on an IF line creates
    its file even when the condition fails, so the status is found with
    a chain of IF ERRORLEVEL ... GOTO and written on unconditional lines.
    The lines of before run just ahead of the program (after the screen
    is cleared), those of after once the final screen has been taken."""
    for line in [args] + list(before) + list(after):
        if any(c in line for c in "|<>%\r\n\x1a"):
            raise ValueError("the command line %r holds characters the batch file would act on" % line)
    lines = ["@ECHO OFF",
             "ECHO go >D:\\STARTED.TXT",
             "D:\\KEYFEED.COM D:\\KEYS.BIN",
             "IF ERRORLEVEL 1 GOTO NOFEED",
             "CLS"] + list(before) + [
             ("%s %s" % (dos_name, args)).rstrip()]
    for n in range(255, 0, -1):
        lines.append("IF ERRORLEVEL %d GOTO E%d" % (n, n))
    lines += ["ECHO 0 >D:\\RC.TXT", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [":E%d" % n, "ECHO %d >D:\\RC.TXT" % n, "GOTO END"]
    lines += [":NOFEED", "ECHO NOFEED >D:\\RC.TXT", "GOTO DONE",
              ":END", "D:\\KEYFEED.COM /S D:\\FINAL.BIN"] + list(after) + [":DONE", "EXIT"]
    return "\r\n".join(lines) + "\r\n"


STOPPED_TEXT = b"stopped\r\n"  # what the feeder writes into STOPPED.TXT


def run(work, com, dos_name, keyfeed, script_code, files, args, timeout, before=(), after=(),
        conf=None):
    """Runs the program; returns 'exit N', 'stopped', 'timeout' or an
    'error ...' text. Captures are left in work/rig, files in work/c.
    before and after: DOS command lines run around the program (see
    _batch), e.g. programs among the files that set up or check a port.
    conf: the dosbox.conf text (CONF as it is at the call when None)."""
    if conf is None:
        conf = CONF
    for file_arg in files:
        name, _ = folder_file(file_arg)
        if not _dos_name_ok(name):
            return "error: %s is not an 8.3 DOS name" % name
    try:
        batch = _batch(dos_name, args, before, after)
    except ValueError as e:
        return "error: %s" % e
    result = _run_once(work, com, dos_name, keyfeed, script_code, files, batch, timeout, conf)
    if result != "not started":
        return result
    log = os.path.join(work, "dosbox.log")
    output = open(log, "rb").read().decode("utf-8", "replace")
    print("DOSBox ended before its batch file began; its output:\n%s\nstarting it once more" % output)
    kept = output
    result = _run_once(work, com, dos_name, keyfeed, script_code, files, batch, timeout, conf)
    with open(os.path.join(work, "dosbox-first.log"), "w") as f:
        f.write(kept)
    if result == "not started":
        return "error: DOSBox ended twice before its batch file began, see %s" % log
    return result


def _run_once(work, com, dos_name, keyfeed, script_code, files, batch, timeout, conf):
    if os.path.exists(work):
        shutil.rmtree(work)
    c_dir = os.path.join(work, "c")
    rig = os.path.join(work, "rig")
    os.makedirs(c_dir)
    os.makedirs(rig)
    shutil.copyfile(com, os.path.join(c_dir, dos_name + program_extension(com)))
    for file_arg in files:
        name, src = folder_file(file_arg)
        shutil.copyfile(src, os.path.join(c_dir, name))
    shutil.copyfile(keyfeed, os.path.join(rig, "KEYFEED.COM"))
    with open(os.path.join(rig, "KEYS.BIN"), "wb") as f:
        f.write(script_code)
    with open(os.path.join(rig, "RUN.BAT"), "w", newline="") as f:
        f.write(batch)
    conf_file = os.path.join(work, "dosbox.conf")
    with open(conf_file, "w") as f:
        f.write(conf)

    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = ["timeout", "-k", "3", str(timeout), "dosbox", "-conf", conf_file,
               "-c", 'mount c "%s"' % c_dir, "-c", 'mount d "%s"' % rig,
               "-c", "c:", "-c", "D:\\RUN.BAT", "-c", "exit"]
    stopped_file = os.path.join(rig, "STOPPED.TXT")
    with open(os.path.join(work, "dosbox.log"), "w") as log:
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, env=env, cwd=work,
                                start_new_session=True)
        deadline = time.monotonic() + timeout + 5
        stopped = False
        try:
            while proc.poll() is None:
                # The feeder has run out of steps and the program waits for
                # a key: nothing more will happen once the file is whole.
                if _read(stopped_file) == STOPPED_TEXT:
                    stopped = True
                    break
                if time.monotonic() > deadline:
                    break
                time.sleep(0.02)
        finally:
            if proc.poll() is None:
                stop_group(proc, patience=3)
    if stopped:
        return "stopped"
    if proc.returncode == 124 or proc.returncode == 137 or proc.returncode < 0:
        return "timeout"
    if not os.path.exists(os.path.join(rig, "STARTED.TXT")):
        return "not started"
    rc_file = os.path.join(rig, "RC.TXT")
    if not os.path.exists(rc_file):
        return "error: DOSBox ended (status %d) without the program's exit status" % proc.returncode
    text = open(rc_file).read().strip()
    if text == "NOFEED":
        return "error: the key feeder could not load its script"
    return "exit %d" % int(text)


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None
