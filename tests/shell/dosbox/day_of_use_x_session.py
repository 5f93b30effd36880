#!/usr/bin/env python3
"""The day of use of day_of_use_session.py with real keystrokes, so that
ORBLAX's hot key takes part: DOSBox under its own Xvfb, keys from xdotool
(tools/dosbox/x_session.py), the screen read back from screenshots. The
day, for one swap target:

  E; Get-Pick tags; T, then Left Shift+Alt+B over KELVOR's menu, Space on
  two rows, K (ORBLAX stays); E; S to the TCP listener; J with MD, CD, a
  resident program and EXIT; E; V; Put-Pick tags; T (a second copy),
  Left Shift+Alt+B and ESC twice (each copy unloads itself, the newest
  first); E; S again; D; E; ESC.

DAYPROBE.COM stands in for BIPATH and BIMODEM and reports after each
command from a child's seat; the checks are day_of_use_session.py's
(memory chain, free memory less the resident programs of the day, the
child's figure, vectors, swap files), with the model of BIMODEM.PTH
holding the names ORBLAX's pop-up tagged: taken from the rows of the
screen as the screenshot shows them, by ORBLAX's filter. Besides: ORBLAX's
blocks are gone after the ESC, status 0, the listener got B and a
carriage return for each S, no swap file left, fsck.fat -n clean.

Every key waits for the screen or file its step shows, never a fixed
sleep.
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import day_of_use_session as day  # noqa: E402

x_session = None  # tools/dosbox/x_session.py, imported once --rig is known

MENU = 'T)ag "LEFTSHIFT-ALT-B"'
HELP_BAR = "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  "

# (step, probe argument, what BIMODEM.PTH holds then; "orblax" stands for
# the names the first pop-up tagged)
EXPECTED = [
    ("first E", "bimodem.pth", None),
    ("Get-Pick's two tags", "bimodem.pth", day.PICKS),
    ("T and the pop-up's two tags, K", "bimodem.pth", day.PICKS + ["orblax"]),
    ("S", "/R", day.PICKS + ["orblax"]),
    ("J with MD, CD and a resident program", "bimodem.pth", day.PICKS + ["orblax"]),
    ("Put-Pick's tag", "bimodem.pth", day.PICKS + ["orblax", day.UPLOAD]),
    ("T then ESC, ORBLAX unloaded", "bimodem.pth", day.PICKS + ["orblax", day.UPLOAD]),
    ("S again", "/R", day.PICKS + ["orblax", day.UPLOAD]),
    ("D", "bimodem.pth", []),
]


def row_name(line):
    """ORBLAX's filter over the first 12 cells of a row: lower case to upper
    case, printable ASCII kept but the blank, the name from the first kept
    character to the first blank after it."""
    out = ""
    for c in (line + " " * 12)[:12]:
        o = ord(c)
        if c == " ":
            if out:
                break
        elif 0x61 <= o <= 0x7A:
            out += c.upper()
        elif 0x21 <= o <= 0x7E:
            out += c
    return out[:12]


class day_session:
    def __init__(self, db, font, log):
        self.db, self.font, self.log = db, font, log
        self.failures = []
        self.tagged = []

    def fail(self, what):
        print("FAIL  " + what)
        if self.db.last is not None:
            print("the last screen seen:\n" + self.db.last.dump())
        self.failures.append(what)
        return False

    def screen(self, what, test):
        s = self.db.wait_screen(self.font, what, test)
        return s if s is not None else self.fail("no " + what)

    def menu(self):
        return self.screen("KELVOR's main menu", lambda s: any(MENU in s.text(r) for r in range(1, 26)))

    def not_menu(self, what):
        return self.screen(what, lambda s: not any(MENU in s.text(r) for r in range(1, 26)))

    def probes(self):
        return (x_session.read_bytes(self.log) or b"").count(b"\n")

    def probe(self, keys, what):
        """Keys that make KELVOR run the probe: waits for its line."""
        before = self.probes()
        self.db.key(*keys)
        if not x_session.wait_until("the probe's line after %s" % what,
                                        lambda: self.probes() > before, alive=self.db.alive):
            return self.fail("no probe line after %s" % what)
        return True

    def e(self, what):
        return self.menu() and self.probe(["e"], what)

    def s(self, what):
        """S: after BIMODEM KELVOR sounds the alarm until a key comes,
        which then stays for the menu loop; x is no command there."""
        if not (self.menu() and self.probe(["s"], what)):
            return False
        self.db.key("x")
        return True

    def prompt(self, command):
        """At DOS's prompt: types command once the prompt waits for it."""
        def waiting(s):
            if s.cursor is None:
                return False
            text = s.text(s.cursor[0])
            return text.endswith(">") and s.cursor[1] == len(text) + 1
        if not self.screen("the DOS prompt for %r" % command, waiting):
            return False
        self.db.type(command)
        if not self.screen("%r typed" % command, lambda s: any(s.text(r).endswith(">" + command)
                                                               for r in range(1, 26))):
            return False
        self.db.key("Return")
        return True

    def popup(self, tags, leave):
        """Left Shift+Alt+B over KELVOR's menu, Space on the first tags rows
        that give a name, then leave (k or Escape). Each name is taken from
        the screenshot in which the row cursor stands on its row, every cell
        read: the screen ORBLAX reads the row from."""
        if not self.menu():
            return False
        self.db.key("Shift_L+Alt_L+b")

        def at(row):
            return lambda s: s.text(25).startswith(HELP_BAR) and s.cursor == (row, 1) and s.unread == 0
        shown = self.screen("the pop-up, its row cursor on row 1", at(1))
        row = 1
        for _ in range(tags):
            while shown and row < 24 and (not row_name(shown.text(row)) or row_name(shown.text(row)) in
                                          [n[1:] for n in day.PICKS] + self.tagged):
                row += 1
                self.db.key("Down")
                shown = self.screen("the row cursor on row %d" % row, at(row))
            if not shown:
                return False
            name = row_name(shown.text(row))
            self.db.key("space")
            # Space moves the row cursor down a row.
            row += 1
            shown = self.screen("the confirmation of %s on row %d" % (name, row - 1),
                                lambda s, r=row - 1, n=name: s.text(r).startswith(n.ljust(12) + "  <<===")
                                and at(r + 1)(s))
            if not shown:
                return False
            self.tagged.append(name)
        self.db.key(leave)
        return self.screen("the pop-up gone", lambda s: not s.text(25).startswith(HELP_BAR))

    def run(self):
        if not self.e("the first E"):
            return False
        # Get-Pick: two tags in FILES.TXT.
        if not self.menu():
            return False
        self.db.key("g")
        if not self.screen("Get-Pick's question", lambda s: any("Enter filename to load" in s.text(r)
                                                                for r in range(1, 26))):
            return False
        self.db.type("FILES.TXT")
        self.db.key("Return")
        if not self.screen("the listing", lambda s: any(s.text(r).startswith("first.zip") for r in range(1, 26))):
            return False
        self.db.key("space", "space", "Escape")
        if not self.e("Get-Pick"):
            return False
        # T: ORBLAX resident; its pop-up over the menu, two tags, K.
        self.db.key("t")
        if not self.popup(2, "k") or not self.e("T and the pop-up"):
            return False
        # S to the listener; x leaves the screen S ends on.
        if not self.s("S"):
            return False
        # J: a directory change and a resident program at DOS's prompt.
        if not self.menu():
            return False
        self.db.key("j")
        for command in ("md \\SUB", "cd \\SUB", "E:\\DAYPROBE /STAY", "exit"):
            if not self.prompt(command):
                return False
        if not self.e("J"):
            return False
        # V, and x out of it.
        self.db.key("v")
        if not self.not_menu("V's screen"):
            return False
        self.db.key("x")
        # Put-Pick: one upload with its description.
        if not self.menu():
            return False
        self.db.key("p")
        if not self.not_menu("Put-Pick's screen"):
            return False
        self.db.key("Return", "space")
        if not self.screen("the description's question", lambda s: any(
                "Enter a description for your Upload File" in s.text(r) for r in range(1, 26))):
            return False
        self.db.type("first upload")
        self.db.key("Return", "Escape")
        if not self.e("Put-Pick"):
            return False
        # T again loads a second copy over the first, which K kept: ESC in
        # the pop-up unloads the copy that popped up, the newest, and the
        # hot key then reaches the first, which ESC unloads too.
        self.db.key("t")
        if not (self.popup(0, "Escape") and self.popup(0, "Escape") and self.e("T then ESC")):
            return False
        if not self.s("S again"):
            return False
        if not self.menu():
            return False
        self.db.key("d")
        if not self.e("D"):
            return False
        if self.menu():
            self.db.key("Escape")
        return True


def batch(before):
    lines = ["@ECHO OFF", "C:\\SHOWLIST /F C:\\FONT.BIN"] + before + ["KELVOR 2 9600"]
    for n in range(255, 0, -1):
        lines.append("IF ERRORLEVEL %d GOTO E%d" % (n, n))
    lines += ["ECHO 0 >C:\\RC.TXT", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [":E%d" % n, "ECHO %d >C:\\RC.TXT" % n, "GOTO END"]
    lines += [":END", "C:", "EXIT"]
    return "\r\n".join(lines) + "\r\n"


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--rig", required=True, help="tools/dosbox")
    p.add_argument("--peer", required=True, help="the folder of tcp_peer.py")
    p.add_argument("--dos", required=True, help="the folder of the built programs")
    p.add_argument("--elf", required=True, help="kelvor.elf")
    p.add_argument("--nm", default="nm")
    p.add_argument("--target", required=True, choices=("xms", "ems", "file", "none"))
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=600)
    a = p.parse_args()
    sys.path.insert(0, a.rig)
    sys.path.insert(0, a.peer)
    import dosbox_run
    global x_session
    import x_session
    from fat_check import fsck_failures
    from tcp_peer import tcp_peer
    absent = [t for t in ("mkfs.fat", "mcopy", "mmd", "mdir", "fsck.fat") if not shutil.which(t)]
    absent += x_session.tools_missing()
    if absent:
        return dosbox_run.missing_tools_status(absent)

    if os.path.exists(a.work):
        shutil.rmtree(a.work)
    c_dir = os.path.join(a.work, "c")
    os.makedirs(c_dir)
    com = {n: open(os.path.join(a.dos, n), "rb").read()
           for n in ("KELVOR.EXE", "ORBLAX.EXE", "DAYPROBE.COM")}
    shutil.copy(os.path.join(a.dos, "SHOWLIST.COM"), c_dir)
    scratch = a.work + "-images"
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    os.makedirs(scratch)
    image = os.path.join(c_dir, "DAY.IMG")
    day.make_image(image, {"KELVOR.EXE": com["KELVOR.EXE"], "ORBLAX.EXE": com["ORBLAX.EXE"],
                           "BIPATH.COM": com["DAYPROBE.COM"], "BIMODEM.COM": com["DAYPROBE.COM"],
                           "DAYPROBE.COM": com["DAYPROBE.COM"], "FILES.TXT": day.LISTING,
                           "BIMODEM.CFG": day.CONFIG, "UPLOADS\\A.ZIP": b"a" * 100,
                           "UPLOADS\\B.ZIP": b"b" * 100}, scratch, 1440)
    before = ["IMGMOUNT E C:\\DAY.IMG -t floppy"]
    if a.target == "file":
        before.append("SET TEMP=E:\\")
    if a.target == "none":
        sys.path.insert(0, os.path.join(os.path.dirname(a.rig), "figures"))
        import memfree_dosbox
        shutil.copy(memfree_dosbox.full_floppy(os.path.join(scratch, "FULL.IMG")), os.path.join(c_dir, "FULL.IMG"))
        before += ["IMGMOUNT F C:\\FULL.IMG -t floppy", "SET TEMP=F:\\"]
    before.append("E:")
    with open(os.path.join(c_dir, "RUN.BAT"), "w", newline="") as f:
        f.write(batch(before))
    xms, ems = a.target == "xms", a.target in ("xms", "ems")
    conf = dosbox_run.CONF.replace("[sdl]\n", "[sdl]\nusescancodes=false\n")
    for name, on in (("xms", xms), ("ems", ems)):
        conf = conf.replace("%s=true" % name, "%s=%s" % (name, "true" if on else "false"))

    failures = []
    lis = tcp_peer(a.timeout + 10)
    try:
        conf = dosbox_run.with_serial(conf, 2, dosbox_run.nullmodem(lis.port))
        conf_file = os.path.join(a.work, "dosbox.conf")
        with open(conf_file, "w") as f:
            f.write(conf)
        started = x_session.start(a.work, conf_file, ['mount c "%s"' % c_dir, "c:", "RUN.BAT"], a.timeout,
                                  os.path.join(c_dir, "FONT.BIN"), 4096)
        if started is None:
            failures.append("DOSBox did not start")
        else:
            xs, db = started
            try:
                t = day_session(db, x_session.font(x_session.read_bytes(os.path.join(c_dir, "FONT.BIN"))),
                                os.path.join(c_dir, "DAYLOG.TXT"))
                t.run()
                failures += t.failures
                x_session.wait_until("KELVOR's status in RC.TXT",
                                     lambda: os.path.exists(os.path.join(c_dir, "RC.TXT")), alive=db.alive)
                if db.stop() != 0:
                    failures.append("DOSBox did not end by itself")
            finally:
                x_session.stop_group(db.proc)
                xs.stop()
    finally:
        lis.finish()

    rc = (x_session.read_bytes(os.path.join(c_dir, "RC.TXT")) or b"").strip()
    print("%s day: status %r" % (a.target, rc))
    if rc != b"0":
        failures.append("KELVOR ended with status %r, expected 0" % rc)
    if lis.data() != b"B\r" * 2:
        failures.append("the line carried %r, expected B and a carriage return for each S" % lis.data())
    log = os.path.join(c_dir, "DAYLOG.TXT")
    lines = open(log, "rb").read().decode("ascii", "replace").splitlines() if os.path.exists(log) else []
    records = [day.parse(line) for line in lines if line.strip()]
    for rec in records:
        print("  %-12s KELVOR %04X child %6d bytes, %d blocks, pth %s, swap %s"
              % (rec["arg"], rec["kelvor"], rec["child"] * 16, len(rec["mcb"]), rec["pth"], rec["swap"]))
    tagged = ["D" + n for n in (t.tagged if started else [])]
    if started and len(tagged) != 2:
        failures.append("the pop-up tagged %s, expected two names" % tagged)
    day.EXPECTED = [(after, arg, None if picks is None else
                     [x for p in picks for x in (tagged if p == "orblax" else [p])])
                    for after, arg, picks in EXPECTED]
    stub = day.symbol(a.elf, "__swap_image_start", a.nm) // 16
    paragraphs = day.symbol(a.elf, "__data_paragraph", a.nm) + (day.symbol(a.elf, "__stack_end", a.nm) + 15) // 16
    failures += day.check(records, a.target, stub, paragraphs)
    # ORBLAX holds blocks from T to the ESC in its second pop-up: after it
    # only DAYPROBE /STAY's block stays of the day's resident programs.
    if len(records) == len(EXPECTED):
        def resident(rec):
            base = records[0]
            known = ({b[1] for b in base["mcb"]} - {base["psp"], base["parent"]}) | {
                rec["psp"], rec["parent"], rec["kelvor"], 0, 8}
            return sum(size + 1 for _, owner, size in rec["mcb"] if owner not in known)
        orblax = resident(records[2])
        both = resident(records[4])
        after = resident(records[6])
        print("resident paragraphs: ORBLAX %d, with DAYPROBE /STAY %d, after the ESC %d" % (orblax, both, after))
        if not (orblax > 0 and both > orblax and after == both - orblax):
            failures.append("ORBLAX not unloaded by the ESC: resident paragraphs %d after T, %d after J, "
                            "%d after the ESC" % (orblax, both, after))

    left = day.tool(["mdir", "-b", "-/", "-i", image, "::"]).split()
    stray = [f for f in left if "KVSW" in f.upper()]
    host_stray = [f for f in os.listdir(c_dir) if f.upper().startswith("KVSW")]
    if stray or host_stray:
        failures.append("swap files left: %s" % (stray + host_stray))
    failures += fsck_failures(image, "DAY.IMG after the day")
    if a.target == "none":
        failures += fsck_failures(os.path.join(c_dir, "FULL.IMG"), "the full floppy after the day")
    for f in failures:
        print("FAIL: " + f)
    print("FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
