#!/usr/bin/env python3
"""ORBLAX in DOSBox with real keystrokes.

Runs DOSBox under its own Xvfb with a real SDL video driver, so that
xdotool's key events reach DOSBox's keyboard emulation (port 60h, int 9)
the way a user's keys do. The session, in RUN.BAT:

  MEM, ORBLAX (must print nothing), MEM       - resident, memory taken
  SHOWLIST LIST.TXT 1                          - round 1:
      Right Shift+Alt+B (reaches the program), Left Shift+Alt+B, Down,
      Space, Space, K, q
  SHOWLIST LIST.TXT 2                          - round 2:
      Left Shift+Alt+B (pops up at row 1 again), Space, ESC (removal),
      Left Shift+Alt+B (now reaches the program), q
  MEM                                          - memory free again
  KELVOR 2 9600: T, then ESC; MEM              - loaded by KELVOR's T
  SHOWLIST LIST.TXT 3                          - round 3:
      Left Shift+Alt+B, Space, ESC, q; MEM     - tags row 1, removed again

usage: orblax_session.py DOS_DIR   (the folder with ORBLAX.COM, SHOWLIST.COM
                                    and, for round 3, KELVOR.COM)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

LIST = [
    "BBS FILE AREA 3: COMMUNICATIONS",
    "readme.txt    1234  12-01-89  Read this first",
    "bimod120.zip 98304  11-15-89  Bidirectional transfer program",
    "tlx340.arc   65536  10-02-89  Terminal program",
    "my file.zip   2048  09-09-89  A name with a blank",
    "a.zip  12345         08-08-89  Trailing digits",
]

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def wait_for(path, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            time.sleep(0.3)
            return True
        time.sleep(0.1)
    return False


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    end = time.time() + 10
    while time.time() < end and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def xdo(env, *args):
    return subprocess.run(["timeout", "-k", "2", "10", "xdotool", *args], env=env,
                          capture_output=True, text=True).stdout


def keys(env, *names):
    for name in names:
        xdo(env, "key", "--clearmodifiers", name) if False else xdo(env, "key", name)
        time.sleep(0.35)


def free_kb(path):
    with open(path, "rb") as f:
        text = f.read().decode("ascii", "replace")
    for line in text.splitlines():
        if "conventional" in line.lower():
            digits = "".join(c for c in line.split("K")[0] if c.isdigit())
            return int(digits) if digits else None
    return None


def row_name(line):
    """What ORBLAX's filter makes of the first 12 cells of a listing row."""
    cells = (line + " " * 12)[:12]
    out = ""
    for c in cells:
        o = ord(c)
        if 0x61 <= o <= 0x7A:
            out += c.upper()
        elif 0x20 <= o <= 0x7E and c not in "`{}~":
            out += c
    return out[:12]


def entry(name):
    return b"D       " + name.ljust(12).encode() + b" " * 228


def main():
    dos_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix="orblax-dosbox-")
    try:
        for com in ("ORBLAX.COM", "SHOWLIST.COM", "KELVOR.COM"):
            if os.path.exists(os.path.join(dos_dir, com)):
                shutil.copy(os.path.join(dos_dir, com), work)
        with open(os.path.join(work, "LIST.TXT"), "wb") as f:
            f.write("".join(l + "\r\n" for l in LIST).encode())
        with open(os.path.join(work, "RUN.BAT"), "wb") as f:
            f.write(b"@ECHO OFF\r\nMEM > MEM0.TXT\r\nORBLAX > ORBOUT.TXT\r\nMEM > MEM1.TXT\r\n"
                    b"SHOWLIST LIST.TXT 1\r\nSHOWLIST LIST.TXT 2\r\nMEM > MEM2.TXT\r\n"
                    b"IF EXIST KELVOR.COM KELVOR 2 9600\r\nMEM > MEM3.TXT\r\n"
                    b"IF EXIST KELVOR.COM SHOWLIST LIST.TXT 3\r\nMEM > MEM4.TXT\r\n"
                    b"ECHO done > DONE.TXT\r\nEXIT\r\n")
        conf = os.path.join(work, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n"
                    "[dosbox]\nmachine=svga_s3\nmemsize=16\n[cpu]\ncore=normal\ncycles=fixed 20000\n"
                    "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
                    "[render]\nframeskip=0\n[dos]\nxms=false\nems=false\numb=false\n")
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        dosbox = subprocess.Popen(
            ["timeout", "-k", "5", "90", "dosbox", "-conf", conf, "-c", "mount c " + work,
             "-c", "c:", "-c", "RUN.BAT"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "dosbox.err"), "w"))
        try:
            run_rounds(env, work)
        finally:
            if dosbox.poll() is None:
                try:
                    dosbox.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    dosbox.kill()
                    dosbox.wait()
            xvfb.terminate()
            try:
                xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                xvfb.kill()
        check_results(work)
    finally:
        if failures:
            print("files kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def focus(env):
    window = xdo(env, "search", "--sync", "--class", "dosbox").split()
    if window:
        xdo(env, "windowfocus", "--sync", window[0])
        time.sleep(0.3)


def run_rounds(env, work):
    if not wait_for(os.path.join(work, "READY1.TXT"), 30):
        check(False, "round 1 started")
        return
    focus(env)
    keys(env, "Shift_R+Alt_L+b")
    keys(env, "Shift_L+Alt_L+b")
    time.sleep(0.5)
    keys(env, "Down", "space", "space", "k")
    time.sleep(0.5)
    keys(env, "q")
    if not wait_for(os.path.join(work, "READY2.TXT"), 20):
        check(False, "round 2 started")
        return
    keys(env, "Shift_L+Alt_L+b")
    time.sleep(0.5)
    keys(env, "space", "Escape")
    time.sleep(1.0)
    keys(env, "Shift_L+Alt_L+b", "q")
    if os.path.exists(os.path.join(work, "KELVOR.COM")):
        if not wait_for(os.path.join(work, "MEM2.TXT"), 20):
            check(False, "KELVOR started")
            return
        time.sleep(2.0)
        keys(env, "t")
        time.sleep(2.5)
        keys(env, "Escape")
        if not wait_for(os.path.join(work, "READY3.TXT"), 20):
            check(False, "round 3 started")
            return
        keys(env, "Shift_L+Alt_L+b")
        time.sleep(0.5)
        keys(env, "space", "Escape")
        time.sleep(1.0)
        keys(env, "q")
    wait_for(os.path.join(work, "DONE.TXT"), 20)


def read(work, name):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def check_results(work):
    check(read(work, "ORBOUT.TXT") == b"", "ORBLAX loads silently")
    m0, m1, m2 = (free_kb(os.path.join(work, n)) if read(work, n) else None
                  for n in ("MEM0.TXT", "MEM1.TXT", "MEM2.TXT"))
    print("free conventional memory (KB): before %s, resident %s, after ESC %s" % (m0, m1, m2))
    check(m0 is not None and m1 is not None and m1 < m0, "ORBLAX stays resident")
    check(m0 is not None and m2 == m0, "after ESC its memory is free again")
    keys1 = (read(work, "KEYS1.TXT") or b"").split()
    check(keys1 == [b"3000", b"1071"],
          "round 1: only Right Shift+Alt+B and q reach the program (got %r)" % keys1)
    a, b = read(work, "SHOT1A.BIN"), read(work, "SHOT1B.BIN")
    check(a is not None and a == b, "K restores the screen, cursor position and shape exactly")
    pth = read(work, "BIMODEM.PTH") or b""
    want = entry(row_name(LIST[1])) + entry(row_name(LIST[2])) + entry(row_name(LIST[0]))
    if read(work, "KELVOR.COM") is not None:
        m3, m4 = (free_kb(os.path.join(work, n)) if read(work, n) else None
                  for n in ("MEM3.TXT", "MEM4.TXT"))
        print("KELVOR's T (KB): resident %s, after ESC %s" % (m3, m4))
        # KELVOR's own block, freed when it ends, now lies below ORBLAX: MEM
        # reports the largest free block.
        check(m2 is not None and m3 is not None and m3 < m2, "KELVOR's T loads it the same way")
        check(m4 == m0, "and ESC frees it again")
        check(pth[3 * 248:] == entry(row_name(LIST[0])), "the copy KELVOR loaded tags row 1")
        want = want[:3 * 248]
        pth = pth[:3 * 248]
    check(pth[:496] == want[:496], "Down, Space, Space adds rows 2 and 3 as two 248-byte entries")
    check(pth == want, "the second pop-up starts at row 1 (third entry is row 1)")
    keys2 = (read(work, "KEYS2.TXT") or b"").split()
    check(keys2 == [b"3000", b"1071"],
          "round 2: after ESC the hot key reaches the program (got %r)" % keys2)
    a2, b2 = read(work, "SHOT2A.BIN"), read(work, "SHOT2B.BIN")
    if a2 and b2:
        confirmation = (row_name(LIST[0]).ljust(12) + "  <<===").encode()
        row0 = bytes(b2[i * 2] for i in range(19))
        attrs = set(b2[i * 2 + 1] for i in range(19))
        check(row0 == confirmation and attrs == {0x0C}, "ESC leaves the confirmation in light red")
        check(b2[24 * 160:25 * 160] == a2[24 * 160:25 * 160], "ESC restores row 25")
    else:
        check(False, "round 2 screens captured")


if __name__ == "__main__":
    sys.exit(main())
