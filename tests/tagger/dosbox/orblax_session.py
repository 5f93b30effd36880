#!/usr/bin/env python3
"""ORBLAX in DOSBox with real keystrokes.

Runs DOSBox under its own Xvfb with a real SDL video driver, so that
xdotool's key events reach DOSBox's keyboard emulation (port 60h, int 9)
the way a user's keys do (tools/dosbox/x_session.py). Each key is sent
once the step before it has shown its effect: a file that appears or
grows, or the screen (read back from screenshots) showing the pop-up's
help bar, its row cursor on the expected row, the restored screen. The
session, in RUN.BAT:

  SHOWLIST /F FONT.BIN                         - the character patterns
  MEM, ORBLAX (must print nothing), MEM        - resident, memory taken
  SHOWLIST LIST.TXT 1                          - round 1:
      Right Shift+Alt+B (reaches the program), Left Shift+Alt+B, Down,
      Space, Space, K, q
  SHOWLIST LIST.TXT 2                          - round 2:
      v (SHOWLIST logs the keyboard vector), Left Shift+Alt+B (pops up
      at row 1 again), Space, ESC (removal), Left Shift+Alt+B (now
      reaches the program), v until the vector is no longer ORBLAX's
      (the removal comes at a safe timer tick), q
  MEM                                          - memory free again
  KELVOR 2 9600: T, then ESC; MEM              - loaded by KELVOR's T
  SHOWLIST LIST.TXT 3                          - round 3:
      v, Left Shift+Alt+B, Space, ESC, v until the vector is given
      back, q; MEM                             - row 1 is picked already
                                                 (round 2): marked so; removed again
  ORBLAX, SHOWLIST COLOURS.TXT 4               - round 4, names whatever the colours:
      Left Shift+Alt+B, Space x4 (rows in 07h, 70h, 1Ah; a name with
      ~ { } `), ESC, q
  ORBLAX, then the DOS prompt                  - round 5, typed at the prompt:
      cls, echo line1, echo line2, echo line3; Left Shift+Alt+B, Down x4,
      Space, Down x2, Space (the same name: picked already), ESC; exit

usage: orblax_session.py DOS_DIR WORK_DIR  (DOS_DIR holds ORBLAX.EXE,
                                            SHOWLIST.COM and KELVOR.EXE)
"""
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "dosbox"))
import dosbox_run  # noqa: E402
import x_session  # noqa: E402
from x_session import read_bytes, wait_until  # noqa: E402


LIST = [
    "BBS FILE AREA 3: COMMUNICATIONS",
    "readme.txt    1234  12-01-89  Read this first",
    "bimod120.zip 98304  11-15-89  Bidirectional transfer program",
    "tlx340.arc   65536  10-02-89  Terminal program",
    "my file.zip   2048  09-09-89  A name with a blank",
    "a.zip  12345         08-08-89  Trailing digits",
]

# Round 4: (attribute, text) of each row; SHOWLIST draws a row of "@HH text"
# in attribute HH across the whole row.
COLOURS = [
    (0x07, "PROGRA~1.ZIP  4096  12-22-89  A short name DOS made"),
    (0x70, "inverse.txt    512  12-22-89  A highlighted line"),
    (0x1A, "green.zip     2048  12-22-89  Light green on blue"),
    (0x07, "a{b}`~.zip    1024  12-22-89  Characters DOS allows"),
]

HELP_BAR = "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  "
ENTRY = 248
PROMPT = "C:\\>"

CONF = ("[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n"
        "[dosbox]\nmachine=svga_s3\nmemsize=16\n[cpu]\ncore=normal\ncycles=fixed 20000\n"
        "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
        "[render]\nframeskip=0\n[dos]\nxms=false\nems=false\numb=false\n")

RUN_BAT = ["@ECHO OFF", "SHOWLIST /F FONT.BIN", "MEM > MEM0.TXT", "ORBLAX > ORBOUT.TXT",
           "MEM > MEM1.TXT", "SHOWLIST LIST.TXT 1", "SHOWLIST LIST.TXT 2", "MEM > MEM2.TXT",
           "KELVOR 2 9600", "MEM > MEM3.TXT", "SHOWLIST LIST.TXT 3", "MEM > MEM4.TXT",
           "ORBLAX > ORBOUT4.TXT", "SHOWLIST COLOURS.TXT 4", "ORBLAX > ORBOUT5.TXT",
           "ECHO on > PROMPT.TXT"]

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
    return ok


def free_kb(data):
    if data is None:
        return None
    for line in data.decode("ascii", "replace").splitlines():
        if "conventional" in line.lower():
            digits = "".join(c for c in line.split("K")[0] if c.isdigit())
            return int(digits) if digits else None
    return None


def row_name(line):
    """What ORBLAX's filter makes of the characters in the first 12 cells
    of a row, whatever their colours: lower case to upper case, printable
    ASCII but the blank kept, anything else dropped; the name starts at the
    first character kept and ends at the first blank after it."""
    cells = (line + " " * 12)[:12]
    out = ""
    for c in cells:
        o = ord(c)
        if c == " ":
            if out:
                break
        elif 0x61 <= o <= 0x7A:
            out += c.upper()
        elif 0x21 <= o <= 0x7E:
            out += c
    return out[:12]


def entry(name):
    return b"D       " + name.ljust(12).encode() + b" " * 228


# ORBLAX's mark on a row whose name BIMODEM.PTH holds already.
PICKED_ALREADY = "PICKED ALREADY!    "


def confirmation(line):
    return row_name(line).ljust(12) + "  <<==="


class session:
    def __init__(self, work, db, f):
        self.work, self.db, self.font = work, db, f

    def path(self, name):
        return os.path.join(self.work, name)

    def file(self, name, what):
        return wait_until(what, lambda: os.path.exists(self.path(name)), alive=self.db.alive)

    def path_file_holds(self, entries):
        size = entries * ENTRY
        return wait_until("BIMODEM.PTH of %d entries" % entries,
                          lambda: x_session.file_size(self.path("BIMODEM.PTH")) == size,
                          alive=self.db.alive)

    def keyboard_vector(self, round_number):
        """Presses v and waits for SHOWLIST to log the int 09h vector; the
        vector as it logged it, or None."""
        name = self.path("VECT%d.TXT" % round_number)
        before = (read_bytes(name) or b"").count(b"\n")
        self.db.key("v")
        lines = wait_until("the keyboard vector in VECT%d.TXT" % round_number,
                           lambda: (read_bytes(name) or b"").count(b"\n") > before and read_bytes(name).split(),
                           alive=self.db.alive)
        return lines[-1] if lines else None

    def removed(self, round_number, resident_vector):
        """After ESC: the removal comes at the next safe timer tick, which
        may be after the next key; waits until the keyboard vector is no
        longer the resident copy's, asking again each time SHOWLIST has
        answered, within the usual patience."""
        start = time.monotonic()
        while time.monotonic() - start < x_session.PATIENCE:
            now = self.keyboard_vector(round_number)
            if now is None:
                return False
            if now != resident_vector:
                return True
        print("ORBLAX still holds the keyboard vector %r" % resident_vector)
        return False

    def keys_logged(self, round_number, codes):
        want = "".join(c + "\r\n" for c in codes).encode()
        return wait_until("keys %s in KEYS%d.TXT" % (" ".join(codes), round_number),
                          lambda: read_bytes(self.path("KEYS%d.TXT" % round_number)) == want,
                          alive=self.db.alive)

    def screen(self, what, test):
        s = self.db.wait_screen(self.font, what, test)
        if s is None and self.db.last is not None:
            print("the last screen seen:\n" + self.db.last.dump())
        return s

    def popup(self):
        """The hot key, then the help bar on row 25 in white on blue and the
        row cursor in column 1 of row 1."""
        self.db.key("Shift_L+Alt_L+b")
        return self.screen("pop-up with its row cursor on row 1",
                           lambda s: help_bar_shown(s) and s.cursor == (1, 1))

    def down_to(self, row):
        self.db.key("Down")
        return self.screen("row cursor on row %d" % row,
                           lambda s: help_bar_shown(s) and s.cursor == (row, 1))


def help_bar_shown(s):
    return s.text(25).startswith(HELP_BAR) and s.colours(25, 1, 79) <= {(15, 1), (None, 1)}


def rows_are(s, lines, first=1):
    return all(s.text(first + i) == line for i, line in enumerate(lines))


def listing_shown(s):
    return rows_are(s, LIST + [""] * (25 - len(LIST)))


def round_1(t):
    if not check(t.file("READY1.TXT", "round 1"), "round 1 started"):
        return False
    t.db.key("Shift_R+Alt_L+b")
    check(t.keys_logged(1, ["3000"]), "round 1: Right Shift+Alt+B reaches the program")
    if not check(t.popup(), "round 1: Left Shift+Alt+B pops up at row 1"):
        return False
    check(t.down_to(2), "round 1: Down moves the row cursor to row 2")
    t.db.key("space")
    check(t.path_file_holds(1), "round 1: Space tags row 2")
    t.db.key("space")
    check(t.path_file_holds(2), "round 1: the second Space tags row 3")
    t.db.key("k")
    check(t.screen("the listing restored by K", lambda s: listing_shown(s) and not help_bar_shown(s)),
          "round 1: K restores the screen")
    t.db.key("q")
    return check(t.file("READY2.TXT", "round 2"), "round 1: q ends SHOWLIST")


def round_2(t):
    resident = t.keyboard_vector(2)
    if not check(resident is not None, "round 2: SHOWLIST logs the keyboard vector ORBLAX holds"):
        return False
    if not check(t.popup(), "round 2: the pop-up starts at row 1 again"):
        return False
    t.db.key("space")
    check(t.path_file_holds(3), "round 2: Space tags row 1")
    t.db.key("Escape")
    check(t.screen("row 25 restored by ESC, the confirmation on row 1",
                   lambda s: s.text(25) == "" and s.text(1).startswith(confirmation(LIST[0]))),
          "round 2: ESC restores row 25 and leaves the confirmation")
    t.db.key("Shift_L+Alt_L+b")
    check(t.keys_logged(2, ["2F76", "3000"]), "round 2: after ESC the hot key reaches the program")
    check(t.removed(2, resident), "round 2: ORBLAX gives the keyboard vector back")
    t.db.key("q")
    return check(t.file("SHOT2B.BIN", "the end of round 2"), "round 2: q ends SHOWLIST")


def round_3(t):
    if not check(t.screen("KELVOR's main menu", lambda s: any('T)ag "LEFTSHIFT-ALT-B"' in s.text(r)
                                                              for r in range(1, 26))),
                 "KELVOR started"):
        return False
    # ESC waits in the BIOS keyboard buffer while T runs ORBLAX, and ends
    # KELVOR when its menu loop takes it.
    t.db.key("t", "Escape")
    if not check(t.file("READY3.TXT", "round 3"), "round 3 started"):
        return False
    resident = t.keyboard_vector(3)
    if not check(resident is not None, "round 3: SHOWLIST logs the keyboard vector ORBLAX holds"):
        return False
    if not check(t.popup(), "round 3: the copy KELVOR loaded pops up"):
        return False
    t.db.key("space")
    # Round 2 picked row 1's name: no pick twice.
    check(t.screen("PICKED ALREADY! on row 1", lambda s: s.text(1).startswith(PICKED_ALREADY)),
          "round 3: Space on row 1, picked already, marks it so")
    check(t.path_file_holds(3), "round 3: nothing appended")
    t.db.key("Escape")
    check(t.screen("row 25 restored by ESC", lambda s: s.text(25) == "" and not help_bar_shown(s)),
          "round 3: ESC ends the pop-up")
    check(t.removed(3, resident), "round 3: ORBLAX gives the keyboard vector back")
    t.db.key("q")
    return check(t.file("SHOT3B.BIN", "the end of round 3"), "round 3: q ends SHOWLIST")


def round_4(t):
    if not check(t.file("READY4.TXT", "round 4"), "round 4 started"):
        return False
    if not check(t.popup(), "round 4: the pop-up over rows in several colours"):
        return False
    for n, (attr, text) in enumerate(COLOURS, 1):
        t.db.key("space")
        check(t.path_file_holds(3 + n), "round 4: Space tags row %d (attribute %02X)" % (n, attr))
    t.db.key("Escape")
    check(t.screen("row 25 restored by ESC", lambda s: s.text(25) == "" and not help_bar_shown(s)),
          "round 4: ESC ends the pop-up")
    t.db.key("q")
    return check(t.file("SHOT4B.BIN", "the end of round 4"), "round 4: q ends SHOWLIST")


# DOSBox's shell starts each prompt on a new line after an empty one, also
# after CLS.
PROMPT_ROWS = ["", PROMPT + "echo line1", "line1", "", PROMPT + "echo line2", "line2", "",
               PROMPT + "echo line3", "line3", ""]
PROMPT_TAGS = (5, 8)   # the rows "C:\\>echo line2" and "C:\\>echo line3"


def prompt_command(t, command, rows):
    """Types a command at the prompt, waits until it stands on the screen,
    then Enter, and waits for rows 1.. to read rows and a fresh prompt."""
    if not t.screen("the prompt", lambda s: s.cursor is not None and
                    s.text(s.cursor[0]) == PROMPT and s.cursor[1] == len(PROMPT) + 1):
        return False
    t.db.type(command)
    if not t.screen("'%s' typed" % command, lambda s: any(s.text(r) == PROMPT + command
                                                          for r in range(1, 26))):
        return False
    t.db.key("Return")
    return t.screen("the output of '%s'" % command, lambda s: rows_are(s, rows + [PROMPT]))


def round_5(t):
    """At the DOS prompt: DOSBox's own shell waits for the command line
    inside its console read, so the pop-up runs from a timer tick that
    interrupted that wait."""
    if not check(t.file("PROMPT.TXT", "the DOS prompt"), "round 5: ORBLAX loaded again at the prompt"):
        return False
    steps = [("cls", [""])] + [("echo line%d" % n, PROMPT_ROWS[:1 + 3 * n]) for n in (1, 2, 3)]
    for command, rows in steps:
        if not check(prompt_command(t, command, rows), "round 5: '%s' at the prompt" % command):
            return False
    if not check(t.popup(), "round 5: the hot key pops up over the prompt"):
        return False
    row = 1
    # Both rows give the name C:\>ECHO: the second is picked already.
    for tagged in PROMPT_TAGS:
        entries = 8
        while row < tagged:
            row += 1
            if not check(t.down_to(row), "round 5: Down moves the row cursor to row %d" % row):
                return False
        t.db.key("space")
        check(t.path_file_holds(entries), "round 5: Space tags row %d" % row)
        row += 1
    t.db.key("Escape")
    shown = t.screen("row 25 restored by ESC", lambda s: not help_bar_shown(s))
    if check(shown, "round 5: ESC ends the pop-up"):
        want = list(PROMPT_ROWS)
        first, second = PROMPT_TAGS
        want[first - 1] = confirmation(want[first - 1]) + want[first - 1][19:]
        want[second - 1] = (PICKED_ALREADY + want[second - 1][19:]).rstrip()
        colours = shown.colours(first, 1, 19)
        check((12, 0) in colours and colours <= {(12, 0), (None, 0)},
              "round 5: the confirmation on row %d in light red on black" % first)
        colours = shown.colours(second, 1, 19)
        check((15, 4) in colours and colours <= {(15, 4), (None, 4)},
              "round 5: PICKED ALREADY! on row %d in white on red" % second)
        check(rows_are(shown, want), "round 5: the confirmations stand on rows %d and %d (%r, %r)"
              % (PROMPT_TAGS + (shown.text(PROMPT_TAGS[0]), shown.text(PROMPT_TAGS[1]))))
    t.db.type("exit")
    t.db.key("Return")
    return True


def check_results(work):
    def read(name):
        return read_bytes(os.path.join(work, name))

    check(read("ORBOUT.TXT") == b"", "ORBLAX loads silently")
    check(read("ORBOUT4.TXT") == b"" and read("ORBOUT5.TXT") == b"", "and each time again")
    m0, m1, m2, m3, m4 = (free_kb(read("MEM%d.TXT" % n)) for n in range(5))
    print("free conventional memory (KB): before %s, resident %s, after ESC %s, "
          "KELVOR's T %s, after ESC %s" % (m0, m1, m2, m3, m4))
    known = None not in (m0, m1, m2, m3, m4)
    check(known, "MEM reported free memory five times")
    check(known and m1 < m0, "ORBLAX stays resident")
    check(known and m2 == m0, "after ESC its memory is free again")
    # KELVOR's own block, freed when it ends, now lies below ORBLAX: MEM
    # reports the largest free block.
    check(known and m3 < m2, "KELVOR's T loads it the same way")
    check(known and m4 == m0, "and ESC frees it again")
    keys1 = read("KEYS1.TXT")
    check(keys1 == b"3000\r\n1071\r\n",
          "round 1: only Right Shift+Alt+B and q reach the program (got %r)" % keys1)
    # v, pressed to read the keyboard vector, left out.
    keys2 = b"".join(line + b"\r\n" for line in (read("KEYS2.TXT") or b"").split() if line != b"2F76")
    check(keys2 == b"3000\r\n1071\r\n",
          "round 2: after ESC the hot key and q reach the program (got %r)" % keys2)
    a, b = read("SHOT1A.BIN"), read("SHOT1B.BIN")
    check(a is not None and a == b, "K restores the screen, cursor position and shape exactly")
    pth = read("BIMODEM.PTH")
    # A name is picked once: round 3's row 1 and round 5's second row were
    # picked already.
    want = [entry(row_name(LIST[1])), entry(row_name(LIST[2])), entry(row_name(LIST[0]))] + \
        [entry(row_name(text)) for _, text in COLOURS] + [entry(row_name(PROMPT_ROWS[PROMPT_TAGS[0] - 1]))]
    got = [pth[i * ENTRY:(i + 1) * ENTRY] for i in range(len(want))] if pth is not None else []
    check(pth is not None and len(pth) == len(want) * ENTRY,
          "%d entries of 248 bytes (%s bytes)" % (len(want), None if pth is None else len(pth)))
    names = ["Down, Space: row 2", "Space: row 3", "the second pop-up starts at row 1"] + \
        ["a row in %02X: %s" % (attr, row_name(text)) for attr, text in COLOURS] + \
        ["at the prompt, 4 x Down, Space: row 5"]
    for i, what in enumerate(names):
        check(i < len(got) and got[i] == want[i],
              "entry %d, %s (%r)" % (i + 1, what, got[i][:20] if i < len(got) else None))
    a2, b2 = read("SHOT2A.BIN"), read("SHOT2B.BIN")
    if check(a2 is not None and b2 is not None and len(a2) == len(b2) == 4004, "round 2 screens captured"):
        row0 = bytes(b2[i * 2] for i in range(19))
        attrs = set(b2[i * 2 + 1] for i in range(19))
        check(row0 == confirmation(LIST[0]).encode() and attrs == {0x0C},
              "ESC leaves the confirmation in light red")
        check(b2[24 * 160:25 * 160] == a2[24 * 160:25 * 160], "ESC restores row 25")
    a4, b4 = read("SHOT4A.BIN"), read("SHOT4B.BIN")
    if check(a4 is not None and b4 is not None and len(a4) == len(b4) == 4004, "round 4 screens captured"):
        for row, (attr, text) in enumerate(COLOURS):
            drawn = bytes(a4[row * 160 + i * 2 + 1] for i in range(80))
            check(drawn == bytes([attr]) * 80, "round 4: row %d drawn in %02X" % (row + 1, attr))
            shown = bytes(b4[row * 160 + i * 2] for i in range(19))
            colours = set(b4[row * 160 + i * 2 + 1] for i in range(19))
            check(shown == confirmation(text).encode() and colours == {0x0C},
                  "round 4: row %d confirms %r in light red (%r)" % (row + 1, row_name(text), shown))


def main():
    dos_dir, work = sys.argv[1], sys.argv[2]
    missing = dosbox_run.missing_tools_status(x_session.tools_missing())
    if missing is not None:
        return missing
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    for com in ("ORBLAX.EXE", "SHOWLIST.COM", "KELVOR.EXE"):
        shutil.copy(os.path.join(dos_dir, com), work)
    with open(os.path.join(work, "LIST.TXT"), "wb") as f:
        f.write("".join(line + "\r\n" for line in LIST).encode())
    with open(os.path.join(work, "COLOURS.TXT"), "wb") as f:
        f.write("".join("@%02X %s\r\n" % (attr, text) for attr, text in COLOURS).encode())
    with open(os.path.join(work, "RUN.BAT"), "wb") as f:
        f.write("".join(line + "\r\n" for line in RUN_BAT).encode())
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONF)

    started = x_session.start(work, conf, ["mount c " + work, "c:", "RUN.BAT"], 600,
                              os.path.join(work, "FONT.BIN"), 4096)
    if not check(started is not None, "DOSBox started"):
        return 1
    xs, db = started
    try:
        f = x_session.font(read_bytes(os.path.join(work, "FONT.BIN")))
        t = session(work, db, f)
        (round_1(t) and round_2(t) and round_3(t) and round_4(t) and round_5(t))
        check(db.stop() == 0, "DOSBox ends with exit")
    finally:
        x_session.stop_group(db.proc)
        xs.stop()
        print("DOSBox's output:\n" + db.output())
    check_results(work)
    print("files kept in " + work)
    print("FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
