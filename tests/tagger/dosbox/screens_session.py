#!/usr/bin/env python3
"""ORBLAX and KELVOR in DOSBox over the screens a terminal program leaves:
50 and 43 lines, display page 1, a display start moved through the CRT
controller, and one moved to the middle of a row.

Real keystrokes under Xvfb with xdotool (tools/dosbox/x_session.py), each
sent once the step before it has shown its effect: a file that appears or
grows, or the screen read back from screenshots (8x16 patterns on 25 rows,
8x8 on 43 and 50). SCREENS.COM, the stand-in terminal program, sets each
screen up through the BIOS and the CRT controller as such programs do and
draws a listing on its rows. RUN.BAT:

  SCREENS /F FONT8.BIN, SHOWLIST /F FONT.BIN   - the character patterns
  ORBLAX (must print nothing)
  SCREENS 50 LIST50.TXT 1   - 50 lines (AX=1112h): Down x39, Space tags
                              row 40; Down x9 to row 49, Space; K; q
  SCREENS 43 LIST50.TXT 2   - 43 lines (AX=1201h BL=30h, then 1112h):
                              Down x41, Space tags row 42; K; q
  SCREENS P1 LIST.TXT 3     - page 1 shown: Down x4, Space tags row 5; K; q
  SCREENS S LIST.TXT 4      - display start 30 rows on, the BIOS not told:
                              Down x3, Space tags row 4; K; q
  SCREENS H LIST.TXT 5      - display start 30.5 rows on: the hot key
                              beeps, Space and q reach the program
  SCREENS M1 LIST.TXT M     - mode 1, 40 columns: the hot key beeps, the
                              screen and mode stay; Space and q reach the
                              program
  SCREENS R - N             - the mode after it: still 1
  SCREENS T LIST.TXT T      - type-ahead: s stops the program's reading;
                              a, Space, k and ESC typed into the buffer,
                              then the hot key: the pop-up, Down, K; Scroll
                              Lock: the program reads exactly a, Space, k,
                              ESC; the hot key pops up again (ORBLAX was
                              not removed), K; q. BIMODEM.PTH unchanged
  SCREENS 50 - 6, KELVOR G /  - Get-Pick on 50 lines: LIST100.TXT, 48
                              lines a page, help bar on row 50; ENTER;
                              ESC, ESC
  SCREENS R - 7             - the rows KELVOR left: 50, mode 3

usage: screens_session.py DOS_DIR WORK_DIR  (DOS_DIR holds ORBLAX.EXE,
                                             SCREENS.COM, SHOWLIST.COM and
                                             KELVOR.EXE)
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "dosbox"))
import dosbox_run  # noqa: E402
import x_session  # noqa: E402
from x_session import read_bytes, wait_until  # noqa: E402

HELP_BAR = "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  "
KELVOR_HELP_BAR = "===>> \x19 \x18 <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<==="
ENTRY = 248

LIST = ["page%02d.zip   1024  12-22-89  A file" % n for n in range(1, 25)]
LIST50 = ["row%02d.zip    2048  12-22-89  A file on a tall screen" % n for n in range(1, 50)]
LIST100 = ["line %d" % n for n in range(1, 101)]

CONF = ("[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n"
        "[dosbox]\nmachine=svga_s3\nmemsize=16\n[cpu]\ncore=normal\ncycles=fixed 20000\n"
        "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
        "[render]\nframeskip=0\n[dos]\nxms=false\nems=false\numb=false\n")

RUN_BAT = ["@ECHO OFF", "SCREENS /F FONT8.BIN", "SHOWLIST /F FONT.BIN", "ORBLAX > ORBOUT.TXT",
           "SCREENS 50 LIST50.TXT 1", "SCREENS 43 LIST50.TXT 2", "SCREENS P1 LIST.TXT 3",
           "SCREENS S LIST.TXT 4", "SCREENS H LIST.TXT 5", "SCREENS M1 LIST.TXT M",
           "SCREENS R - N", "SCREENS T LIST.TXT T", "SCREENS 50 - 6", "KELVOR g /",
           "SCREENS R - 7", "exit"]

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
    return ok


def row_name(line):
    """ORBLAX's filter over the first 12 cells: lower case to upper case,
    printable ASCII but the blank kept; the name from the first character
    kept up to the blank after it."""
    cells = (line + " " * 12)[:12]
    kept = "".join(c.upper() if "a" <= c <= "z" else c for c in cells if " " <= c <= "~")
    return kept.strip(" ").split(" ")[0][:12]


def entry(name):
    return b"D       " + name.ljust(12).encode() + b" " * 228


class session:
    def __init__(self, work, db, font16, font8):
        self.work, self.db, self.fonts = work, db, {25: font16, 43: font8, 50: font8}
        self.entries = 0

    def path(self, name):
        return os.path.join(self.work, name)

    def file(self, name, what):
        return wait_until(what, lambda: os.path.exists(self.path(name)), alive=self.db.alive)

    def screen(self, rows, what, test):
        s = self.db.wait_screen(self.fonts[rows], what, lambda s: len(s.chars) == rows and test(s))
        if s is None and self.db.last is not None:
            print("the last screen seen:\n" + self.db.last.dump())
        return s

    def popup(self, rows):
        self.db.key("Shift_L+Alt_L+b")
        return self.screen(rows, "the pop-up with its help bar on row %d" % rows,
                           lambda s: help_bar_shown(s, rows) and s.cursor == (1, 1))

    def down(self, rows, times, to):
        for _ in range(times):
            self.db.key("Down")
        return self.screen(rows, "the row cursor on row %d" % to,
                           lambda s: help_bar_shown(s, rows) and s.cursor == (to, 1))

    def tag(self, rows, listing):
        self.db.key("space")
        self.entries += 1
        size = self.entries * ENTRY
        return wait_until("BIMODEM.PTH of %d entries" % self.entries,
                          lambda: x_session.file_size(self.path("BIMODEM.PTH")) == size,
                          alive=self.db.alive)

    def keep_and_quit(self, rows, round_number, listing):
        self.db.key("k")
        restored = self.screen(rows, "the listing restored by K",
                               lambda s: not help_bar_shown(s, rows) and
                               all(s.text(r + 1) == line for r, line in enumerate(listing[:rows - 1])))
        check(restored, "round %d: K restores the screen" % round_number)
        self.db.key("q")
        return check(self.file("SHOT%dB.BIN" % round_number, "the end of round %d" % round_number),
                     "round %d: q ends SCREENS" % round_number)


def help_bar_shown(s, rows):
    return s.text(rows).startswith(HELP_BAR) and s.colours(rows, 1, 79) <= {(15, 1), (None, 1)}


# (round, rows, listing, tags as (Down presses, row reached)); each round
# pops up, tags, and ends with K.
TAG_ROUNDS = [
    (1, 50, LIST50, [(39, 40), (8, 49)]),
    (2, 43, LIST50, [(41, 42)]),
    (3, 25, LIST, [(4, 5)]),
    (4, 25, LIST, [(3, 4)]),
]
ROUND_NAMES = {1: "50 lines", 2: "43 lines", 3: "page 1", 4: "display start moved 30 rows"}


def tag_round(t, number, rows, listing, tags):
    what = "round %d (%s)" % (number, ROUND_NAMES[number])
    if not check(t.file("READY%d.TXT" % number, what), what + " started"):
        return False
    if not check(t.popup(rows), what + ": the hot key pops up over the screen shown"):
        return False
    row = 1
    for downs, to in tags:
        if not check(t.down(rows, downs, to), what + ": Down x%d reaches row %d" % (downs, to)):
            return False
        check(t.tag(rows, listing), what + ": Space tags row %d" % to)
        # The confirmation's line end takes the cursor one row down, or
        # scrolls the rows above the help bar after a tag on the last of them.
        row = to + 1 if to < rows - 1 else to
        t.screen(rows, "the row cursor on row %d after the tag" % row, lambda s: s.cursor == (row, 1))
    return t.keep_and_quit(rows, number, listing)


def refused_round(t):
    if not check(t.file("READY5.TXT", "round 5"), "round 5 (display start inside a row) started"):
        return False
    t.db.key("Shift_L+Alt_L+b")
    t.db.key("space")
    want = b"3920\r\n"
    check(wait_until("Space in KEYS5.TXT", lambda: read_bytes(t.path("KEYS5.TXT")) == want, alive=t.db.alive),
          "round 5: no pop-up; Space reaches the program")
    t.db.key("q")
    return check(t.file("SHOT5B.BIN", "the end of round 5"), "round 5: q ends SCREENS")


def forty_column_round(t):
    if not check(t.file("READYM.TXT", "round M"), "round M (mode 1, 40 columns) started"):
        return False
    t.db.key("Shift_L+Alt_L+b")
    t.db.key("space")
    check(wait_until("Space in KEYSM.TXT", lambda: read_bytes(t.path("KEYSM.TXT")) == b"3920\r\n",
                     alive=t.db.alive),
          "round M: no pop-up over 40 columns; Space reaches the program")
    t.db.key("q")
    return check(t.file("SHOTMB.BIN", "the end of round M"), "round M: q ends SCREENS")


# The keys typed ahead while the program does not read: a, Space, k, ESC,
# each as DOSBox's BIOS stores it (scan code, character).
TYPED_AHEAD = b"1E61\r\n3920\r\n256B\r\n011B\r\n"


def typeahead_round(t):
    if not check(t.file("READYT.TXT", "round T"), "round T (type-ahead) started"):
        return False
    path_file = read_bytes(t.path("BIMODEM.PTH"))
    t.db.key("s")
    if not check(t.file("STOPT.TXT", "SCREENS no longer reading keys"), "round T: s stops the reading"):
        return False
    for k in ("a", "space", "k", "Escape"):
        t.db.key(k)
    if not check(t.popup(25), "round T: the hot key over type-ahead pops up, its keys not taken as commands"):
        return False
    check(t.down(25, 1, 2), "round T: Down, typed at the pop-up, moves its row cursor")
    t.db.key("k")
    check(t.screen(25, "the listing restored by K",
                   lambda s: not help_bar_shown(s, 25) and all(s.text(r + 1) == line
                                                                for r, line in enumerate(LIST[:24]))),
          "round T: K restores the screen")
    t.db.key("Scroll_Lock")
    want = b"1F73\r\n" + TYPED_AHEAD + b"--\r\n"
    check(wait_until("the type-ahead in KEYST.TXT", lambda: read_bytes(t.path("KEYST.TXT")) == want,
                     alive=t.db.alive),
          "round T: the program reads exactly the keys typed before the hot key (got %r)"
          % read_bytes(t.path("KEYST.TXT")))
    check(t.popup(25), "round T: ORBLAX is still resident: the hot key pops up again")
    t.db.key("k")
    t.screen(25, "the listing restored by K", lambda s: not help_bar_shown(s, 25))
    check(read_bytes(t.path("BIMODEM.PTH")) == path_file, "round T: BIMODEM.PTH unchanged")
    t.db.key("q")
    return check(t.file("SHOTTB.BIN", "the end of round T"), "round T: q ends SCREENS")


def kelvor_round(t):
    if not check(t.file("READY6.TXT", "round 6"), "round 6: 50 lines set"):
        return False
    prompt = t.screen(50, "Get-Pick's prompt on 50 lines",
                      lambda s: s.text(5).startswith("    Enter filename to load") and
                      s.text(50) == KELVOR_HELP_BAR)
    if not check(prompt, "round 6: Get-Pick's prompt, its help bar on row 50"):
        return False
    t.db.type("LIST100.TXT")
    t.db.key("Return")

    def page(first):
        return lambda s: (all(s.text(r) == "line %d" % (first + r - 1) for r in range(1, 49)) and
                          s.text(49) == "" and s.text(50) == KELVOR_HELP_BAR)
    check(t.screen(50, "lines 1-48", page(1)), "round 6: the first page shows lines 1-48 on rows 1-48")
    t.db.key("Return")
    check(t.screen(50, "lines 49-96", page(49)), "round 6: ENTER shows lines 49-96")
    t.db.key("Escape")
    check(t.screen(50, "KELVOR's main menu", lambda s: any("Kelvor v 1.3" in s.text(r) for r in range(1, 26))
                   and all(s.text(r) == "" for r in range(26, 51))),
          "round 6: ESC: the main menu, rows 26-50 clear")
    t.db.key("Escape")
    return check(t.file("ROWS7.TXT", "the rows after KELVOR"), "round 6: ESC ends KELVOR")


def check_results(work):
    def read(name):
        return read_bytes(os.path.join(work, name))

    check(read("ORBOUT.TXT") == b"", "ORBLAX loads silently")
    want = []
    for number, rows, listing, tags in TAG_ROUNDS:
        a, b = read("SHOT%dA.BIN" % number), read("SHOT%dB.BIN" % number)
        check(a is not None and len(a) == rows * 160 + 5 and a[-1] == rows,
              "round %d: the program showed %d rows" % (number, rows))
        check(a is not None and a == b,
              "round %d: K puts back every cell shown, the cursor's position and shape" % number)
        for _, row in tags:
            want.append(entry(row_name(listing[row - 1])))
    a5, b5 = read("SHOT5A.BIN"), read("SHOT5B.BIN")
    check(a5 is not None and a5 == b5, "round 5: the screen and cursor untouched")
    check(read("KEYS5.TXT") == b"3920\r\n1071\r\n", "round 5: Space and q reach the program (got %r)"
          % read("KEYS5.TXT"))
    am, bm = read("SHOTMA.BIN"), read("SHOTMB.BIN")
    check(am is not None and am == bm, "round M: the 40-column screen and its cursor untouched")
    check(read("KEYSM.TXT") == b"3920\r\n1071\r\n", "round M: the hot key's B never reaches the program; "
          "Space and q do (got %r)" % read("KEYSM.TXT"))
    check(read("ROWSN.TXT") == b"25 01\r\n", "round M: the screen stays in mode 1 (got %r)" % read("ROWSN.TXT"))
    at, bt = read("SHOTTA.BIN"), read("SHOTTB.BIN")
    check(at is not None and at == bt, "round T: every cell and the cursor as before the pop-ups")
    check(read("KEYST.TXT") == b"1F73\r\n" + TYPED_AHEAD + b"--\r\n1071\r\n",
          "round T: the program's keys: s, the type-ahead, q (got %r)" % read("KEYST.TXT"))
    pth = read("BIMODEM.PTH") or b""
    got = [pth[i:i + ENTRY] for i in range(0, len(pth), ENTRY)]
    check(len(pth) == len(want) * ENTRY, "%d entries of 248 bytes (%d bytes)" % (len(want), len(pth)))
    names = ["50 lines: row 40", "50 lines: row 49", "43 lines: row 42", "page 1: row 5",
             "moved display start: row 4 shown"]
    for i, what in enumerate(names):
        check(i < len(got) and got[i] == want[i],
              "entry %d, %s (%r)" % (i + 1, what, got[i][:20] if i < len(got) else None))
    check(read("ROWS7.TXT") == b"50 03\r\n", "KELVOR leaves the screen at 50 lines in mode 3 (got %r)"
          % read("ROWS7.TXT"))


def main():
    dos_dir, work = sys.argv[1], sys.argv[2]
    missing = dosbox_run.missing_tools_status(x_session.tools_missing())
    if missing is not None:
        return missing
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    for com in ("ORBLAX.EXE", "SCREENS.COM", "SHOWLIST.COM", "KELVOR.EXE"):
        shutil.copy(os.path.join(dos_dir, com), work)
    for name, lines in (("LIST.TXT", LIST), ("LIST50.TXT", LIST50), ("LIST100.TXT", LIST100),
                        ("RUN.BAT", RUN_BAT)):
        with open(os.path.join(work, name), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode())
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONF)

    started = x_session.start(work, conf, ["mount c " + work, "c:", "RUN.BAT"], 600,
                              os.path.join(work, "FONT.BIN"), 4096)
    if not check(started is not None, "DOSBox started"):
        return 1
    xs, db = started
    try:
        t = session(work, db, x_session.font(read_bytes(os.path.join(work, "FONT.BIN"))),
                    x_session.font(read_bytes(os.path.join(work, "FONT8.BIN")), 8))
        (all(tag_round(t, *r) for r in TAG_ROUNDS) and refused_round(t) and forty_column_round(t) and
         typeahead_round(t) and kelvor_round(t))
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
