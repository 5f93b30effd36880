#!/usr/bin/env python3
"""Screenshots of KELVOR and ORBLAX from real DOSBox runs, for the README.

usage: tools/screenshots/screenshots.py BUILD_DIR [OUT_DIR]
       (OUT_DIR defaults to docs/pictures; BUILD_DIR is a full build, the
       DOS programs in BUILD_DIR/dos)

Each picture is one DOSBox run under an Xvfb display of its own, with
DOSBox's real SDL video, in a folder laid out by demo/make_demo.sh (the
sample file list FILES.TXT, a BIMODEM.CFG whose upload directory is
C:\\UPLOADS). The KELVOR runs are driven by the rig's key feeder: when its
script has run out, the program waits for a key and the feeder writes
STOPPED.TXT. The ORBLAX run needs real keystrokes for its hot key
(xdotool): the pop-up announces itself by creating its tag file, and each
tag by the 248 bytes it adds to BIMODEM.PTH. Only then is the picture
taken, with DOSBox's own screenshot key (Ctrl+F5): it writes the next
frame it draws as a PNG into its capture folder.

A DOSBox that ends before its window shows (SDL failing to open the
display, as it may on a loaded machine) or an Xvfb that does not come up
costs the picture no more than a fresh start: each picture is tried up to
START_ATTEMPTS times, each on a new Xvfb in a new folder, and the failed
start's output is printed.

Not part of CI: run it by hand after a change to what these screens show,
and commit the PNGs.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "dosbox"))
import key_script  # noqa: E402

PATIENCE = 60  # seconds for any one signal
START_ATTEMPTS = 3

CONF = """\
[sdl]
fullscreen=false
output=surface
windowresolution=original
usescancodes=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=normal
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[serial]
serial1=disabled
serial2=disabled
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
"""

# name: (command line, key script). Each script ends where its picture is.
KELVOR_SHOTS = [
    ("main_menu", "2 9600", "idle 20\n"),
    ("options_menu", "2 9600", "idle 20\nkey o\nidle 20\n"),
    ("get_pick", "2 9600",
     "key g\nline FILES.TXT\nkey down\nkey down\nkey space\nkey space\nkey down\n"),
    ("put_pick", "2 9600",
     "key p\nline\nkey down\nkey space\ntext Weekly news of the demo board"),
]


class Failure(Exception):
    pass


class StartFailure(Failure):
    """DOSBox or its X server did not come up: worth a fresh start."""


def wait_for(what, test, seconds=PATIENCE):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.05)
    raise Failure("no sign of " + what + " within %d s" % seconds)


def file_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return -1


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        raise StartFailure("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def xdo(env, *args):
    return subprocess.run(["timeout", "-k", "2", "10", "xdotool", *args], env=env,
                          capture_output=True, text=True).stdout


def dosbox_window(env):
    """The DOSBox window: of the windows of its class, the largest."""
    best, best_area = None, 0
    for window in xdo(env, "search", "--class", "dosbox").split():
        geometry = xdo(env, "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        area = int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))
        if area > best_area:
            best, best_area = window, area
    return best


def focus_dosbox(env):
    """Waits for DOSBox's window and gives it the keyboard."""
    window = []

    def found():
        window[:] = [dosbox_window(env)]
        return window[0] is not None
    wait_for("the DOSBox window", found)
    xdo(env, "windowfocus", "--sync", window[0])


def save_picture(env, rig, out_png):
    """DOSBox's own screenshot (Ctrl+F5) of the frame it draws next: the
    new PNG in its capture folder, once its size stays put, becomes
    out_png."""
    capture = os.path.join(rig, "capture")
    focus_dosbox(env)
    xdo(env, "key", "ctrl+F5")
    pictures = []

    def written():
        names = [n for n in os.listdir(capture) if n.lower().endswith(".png")] \
            if os.path.isdir(capture) else []
        if not names:
            return False
        path = os.path.join(capture, names[0])
        pictures.append(file_size(path))
        time.sleep(0.1)
        return pictures[-1] > 0 and file_size(path) == pictures[-1]
    wait_for("DOSBox's screenshot", written)
    names = [n for n in os.listdir(capture) if n.lower().endswith(".png")]
    shutil.copyfile(os.path.join(capture, names[0]), out_png)
    print("wrote " + out_png)


def start_dosbox(env, folder, rig, batch_lines):
    with open(os.path.join(rig, "RUN.BAT"), "w", newline="") as f:
        f.write("\r\n".join(["@ECHO OFF"] + batch_lines + ["EXIT"]) + "\r\n")
    conf = os.path.join(rig, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONF.replace("[dosbox]\n", "[dosbox]\ncaptures=%s\n" % os.path.join(rig, "capture")))
    log_path = os.path.join(rig, "dosbox.log")
    with open(log_path, "w") as log:
        dosbox = subprocess.Popen(
            ["timeout", "-k", "5", str(PATIENCE * 3), "dosbox", "-conf", conf,
             "-c", 'mount c "%s"' % folder, "-c", 'mount d "%s"' % rig, "-c", "c:",
             "-c", "D:\\RUN.BAT"],
            env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    # Its window shows once SDL has opened the display; a DOSBox that ends
    # first could not.
    wait_for("the DOSBox window", lambda: dosbox_window(env) is not None or dosbox.poll() is not None)
    if dosbox_window(env) is None:
        stop(dosbox)
        with open(log_path, errors="replace") as log:
            output = log.read().strip()
        raise StartFailure("DOSBox ended (status %s) before its window showed; its output:\n%s"
                           % (dosbox.returncode, output))
    return dosbox


def demo_folder(work, build):
    folder = os.path.join(work, "c")
    subprocess.run([os.path.join(ROOT, "demo", "make_demo.sh"), folder], check=True)
    # Only what a DOS user has: the programs of the release, no stand-ins.
    for name in os.listdir(folder):
        if name.lower() in ("bimodem", "bipath", "orblax"):
            os.remove(os.path.join(folder, name))
    for com in ("KELVOR.EXE", "ORBLAX.EXE", "SHOWLIST.COM"):
        shutil.copy(os.path.join(build, "dos", com), folder)
    return folder


def kelvor_shot(env, build, work, name, args, script_text, out_png):
    folder = demo_folder(work, build)
    rig = os.path.join(work, "rig")
    os.makedirs(rig)
    shutil.copy(os.path.join(build, "dos", "KEYFEED.COM"), rig)
    with open(os.path.join(rig, "KEYS.BIN"), "wb") as f:
        f.write(bytes(key_script.compile_script(script_text).code))
    dosbox = start_dosbox(env, folder, rig, ["D:\\KEYFEED.COM D:\\KEYS.BIN", "CLS",
                                             "KELVOR " + args])
    try:
        stopped = os.path.join(rig, "STOPPED.TXT")
        wait_for(name + "'s last key", lambda: os.path.exists(stopped) or dosbox.poll() is not None)
        if not os.path.exists(stopped):
            raise Failure("DOSBox ended before %s's script ran out" % name)
        save_picture(env, rig, out_png)
    finally:
        stop(dosbox)


def orblax_shot(env, build, work, out_png):
    folder = demo_folder(work, build)
    rig = os.path.join(work, "rig")
    os.makedirs(rig)
    dosbox = start_dosbox(env, folder, rig, ["ORBLAX", "SHOWLIST FILES.TXT 1"])
    try:
        wait_for("the file list", lambda: os.path.exists(os.path.join(folder, "READY1.TXT")))
        focus_dosbox(env)
        tag_file = os.path.join(folder, "KELVOR0.LST")
        path_file = os.path.join(folder, "BIMODEM.PTH")
        xdo(env, "key", "Shift_L+Alt_L+b")
        wait_for("ORBLAX's pop-up", lambda: os.path.exists(tag_file))
        xdo(env, "key", "Down", "Down", "Down", "Down", "Down", "Down", "space")
        wait_for("the first tag", lambda: file_size(path_file) == 248)
        xdo(env, "key", "space")
        wait_for("the second tag", lambda: file_size(path_file) == 2 * 248)
        save_picture(env, rig, out_png)
    finally:
        stop(dosbox)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "pictures"))
    subprocess.run([os.path.join(ROOT, "tools", "ensure_packages.sh"), "dosbox", "xvfb", "xdotool"],
                   check=True)
    os.makedirs(out, exist_ok=True)
    failed = []
    shots = [(n, (lambda n=n, a=a, s=s: lambda env, w, png: kelvor_shot(env, build, w, n, a, s, png))())
             for n, a, s in KELVOR_SHOTS]
    shots.append(("orblax_popup", lambda env, w, png: orblax_shot(env, build, w, png)))
    for name, shoot in shots:
        if not take(name, shoot, os.path.join(out, name + ".png")):
            failed.append(name)
    return 1 if failed else 0


def take(name, shoot, out_png):
    """One picture, started afresh when DOSBox or Xvfb did not come up."""
    for attempt in range(1, START_ATTEMPTS + 1):
        work = tempfile.mkdtemp(prefix="kelvor-shot-")
        xvfb = None
        try:
            xvfb, display = start_xvfb()
            env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
            env.pop("SDL_VIDEODRIVER", None)
            shoot(env, work, out_png)
            shutil.rmtree(work, ignore_errors=True)
            return True
        except StartFailure as e:
            print("%s, attempt %d of %d: %s (files kept in %s)" % (name, attempt, START_ATTEMPTS, e, work))
        except (Failure, subprocess.CalledProcessError) as e:
            print("FAILED %s: %s (files kept in %s)" % (name, e, work))
            return False
        finally:
            if xvfb is not None:
                stop(xvfb)
    print("FAILED %s: DOSBox did not start in %d attempts" % (name, START_ATTEMPTS))
    return False


if __name__ == "__main__":
    sys.exit(main())
