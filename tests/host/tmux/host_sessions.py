#!/usr/bin/env python3
"""KELVOR's host front end in tmux, as a user meets it.

Each scenario lays out a folder of its own, starts a private tmux server
with one 80 x 25 pane (80 x 24 for the small-terminal one) running a
POSIX shell with the given TERM, runs the host kelvor there and checks the
captured pane, characters and colours, waiting each time on what the
screen must come to show (bounded waits, never a fixed sleep).

usage: host_sessions.py --kelvor PATH [--child PATH] --term TERM [--lang LANG]
                        --work DIR SCENARIO
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import Pane, find_text  # noqa: E402

LISTING = [
    "          THE TEST BOARD  -  FILE AREA 3: COMMUNICATIONS",
    "BIMOD123.ZIP  148224  06-12-89  Bidirectional transfer program",
    "TLX340.ARC     65536  10-02-89  Terminal program",
]
MENU_TITLE = "Kelvor v 1.3"
ANY_KEY = " Any key to continue"


def lay_out_folder(folder):
    os.makedirs(os.path.join(folder, "UPLOADS"))
    with open(os.path.join(folder, "FILES.TXT"), "w") as f:
        f.write("\r\n".join(LISTING) + "\r\n")
    # BIMODEM.CFG: the upload directory at offset 41, ended by a zero byte.
    cfg = b"C:\\DOWNLOAD".ljust(41, b"\0") + b"C:\\UPLOADS"
    with open(os.path.join(folder, "BIMODEM.CFG"), "wb") as f:
        f.write(cfg.ljust(128, b"\0"))
    with open(os.path.join(folder, "UPLOADS", "readme.txt"), "w") as f:
        f.write("an upload\n")


def put_script(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


def path_entry(name):
    return (b"D" + b" " * 7 + name.encode().ljust(80) ).ljust(248)


class Session:
    def __init__(self, args, rows=25):
        self.kelvor = os.path.abspath(args.kelvor)
        self.folder = os.path.join(args.work, "c")
        lay_out_folder(self.folder)
        self.args = args
        self.rows = rows
        self.pane = None

    def start_shell(self):
        env = {"TERM": self.args.term, "PS1": "$ ", "SHELL": "/bin/sh", "LANG": self.args.lang,
               "LC_ALL": self.args.lang}
        command = "env " + " ".join("%s='%s'" % kv for kv in env.items()) + " /bin/sh"
        self.pane = Pane(self.args.work, command, rows=self.rows, cwd=self.folder)
        self.pane.wait_for("the shell's prompt", lambda s, rows: rows[0].startswith("$"))

    def start_kelvor(self, arguments="2 9600", wait=True, before=""):
        self.start_shell()
        self.command_line = "%s%s %s" % (before, self.kelvor, arguments)
        self.pane.text(self.command_line)
        self.pane.keys("Enter")
        if wait:
            self.pane.wait_for_text(MENU_TITLE)

    def close(self):
        if self.pane:
            self.pane.close()


failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def wait_ended(s, prompt):
    """ESC in the main menu: the screen cleared, the prompt at its top."""
    def ended(screen, rows):
        used = [r.rstrip() for r in rows if r.strip()]
        return MENU_TITLE not in "".join(rows) and used and used[-1] == prompt.rstrip()
    screen = s.pane.wait_for("kelvor ended and the prompt", ended)
    rows = [r.rstrip() for r in s.pane.rows_text(screen)]
    below = command_end_row(rows, getattr(s, "command_line", s.kelvor)) + 1
    # Right under the command line where the terminal had an alternate
    # screen; at the top of the cleared screen where it had not.
    at = rows.index(prompt.rstrip(), below)
    check(at == below, "the prompt right under the PC screen")


def command_end_row(rows, typed):
    """The last row of the typed command line, which wraps on a long
    folder path, or -1 when the screen does not show it."""
    for first in range(len(rows)):
        joined = ""
        for last in range(first, min(first + 4, len(rows))):
            joined += rows[last].ljust(80)
            if typed in joined:
                return last
    return -1


def shell_command(s, line, done_file):
    """Runs line at the pane's shell prompt and waits until it has made done_file."""
    path = os.path.join(s.folder, done_file)
    s.pane.text("%s; : > %s" % (line, done_file))
    s.pane.keys("Enter")
    deadline = time.time() + 20
    while not os.path.exists(path):
        if time.time() > deadline:
            raise AssertionError("the shell never ran %r" % line)
        time.sleep(0.05)


def kelvor_pid(s, seconds=20):
    """The kelvor process that the pane's shell started."""
    shell = int(s.pane.tmux("display-message", "-p", "-t", "test", "#{pane_pid}").strip())
    deadline = time.time() + seconds
    while time.time() < deadline:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open("/proc/%s/comm" % entry) as f:
                    name = f.read().strip()
            except OSError:
                continue
            if int(fields[1]) == shell and name == "kelvor":
                return int(entry)
        time.sleep(0.05)
    raise AssertionError("no kelvor under the pane's shell")


def wait_gone(pid, seconds=20):
    deadline = time.time() + seconds
    while os.path.exists("/proc/%d" % pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except OSError:
            return True
        if time.time() > deadline:
            return False
        time.sleep(0.05)
    return True


def stty_settings(s, name):
    shell_command(s, "stty -a > %s.stty" % name, name + ".done")
    with open(os.path.join(s.folder, name + ".stty")) as f:
        return f.read()


CLOCK = re.compile(r"\d\d:\d\d:\d\d")


def settled_screen(s, title):
    """The menu titled title once its clock shows, digits masked (the clock
    moves on)."""
    screen = s.pane.wait_for("%s with its clock" % title, lambda sc, rows: title in "".join(rows)
                             and any(CLOCK.search(r) for r in rows))
    return [re.sub("[0-9]", "#", r) for r in s.pane.rows_text(screen)]


def cell_at(screen, place, offset=0):
    row, column = place
    return screen[row][column + offset]


# ---- Scenarios --------------------------------------------------------------

def usage_stays(s):
    """kelvor with no arguments: the usage screen stays above the prompt."""
    s.start_shell()
    s.pane.text(s.kelvor)
    s.pane.keys("Enter")
    usage = "Usage: ===>> KELVOR {port} {baud}"

    def done(screen, rows):
        place = find_text(rows, usage)
        return place and place[0] + 5 < len(rows) and rows[place[0] + 5].startswith("$")

    screen = s.pane.wait_for("the usage text and the prompt under it", done)
    rows = s.pane.rows_text(screen)
    place = find_text(rows, usage)
    check(place[1] == 4, "Usage stands at column 5")
    check(cell_at(screen, place).fg == 15 and cell_at(screen, place).bg == 0, "in white on black")
    port = find_text(rows, "{port} ===>> [1], [2]")
    check(port == (place[0] + 1, 10), "the port line under it")
    check(port and cell_at(screen, port).fg == 3, "in cyan")
    check(find_text(rows, "KELVOR {p /} (calls P)ut-Pick directly)") == (place[0] + 4, 10),
          "the last usage line")
    check(rows[place[0] + 5].rstrip() == "$", "the prompt on the next line")


def port_failure_stays(s):
    """S without a port: the two messages, the cause and the command line's
    form under them, a key, and the program's last screen stays above the
    prompt."""
    put_script(s.folder, "bimodem", "exit 0\n")  # found, so S goes on to the port
    s.start_kelvor("3 9600")  # no port 3: port_number stays 0
    s.pane.keys("s")
    s.pane.wait_for_text(PORT_FORM)
    s.pane.keys("x")

    def ended(screen, rows):
        place = find_text(rows, PORT_FORM)
        return place and place[0] + 1 < len(rows) and rows[place[0] + 1].startswith("$")

    screen = s.pane.wait_for("the messages and the prompt under them", ended)
    rows = s.pane.rows_text(screen)
    first = find_text(rows, "Error opening port on first attempt")
    second = find_text(rows, "Kelvor detects memory error -Restarting will correct this.")
    check(first is not None and second == (first[0] + 1, 0), "both messages, one under the other")
    check(second and cell_at(screen, second).fg == 15, "the second in white")
    cause = find_text(rows, "No port or speed on the command line.")
    form = find_text(rows, PORT_FORM)
    check(cause is not None and form is not None and cause[0] > second[0] and form == (cause[0] + 1, 0),
          "the cause and the form under them")
    check(find_text(rows, MENU_TITLE) is not None, "the menu above them")
    check(rows[form[0] + 1].rstrip() == "$", "the prompt right under them")


PORT_FORM = "KELVOR 2 9600 = COM2 at 9600 bits per second; speeds 1, 2, 9 and 0 = 19200"


def view_path_file(s):
    """V: the path file's entries, then the any-key prompt under them."""
    with open(os.path.join(s.folder, "BIMODEM.PTH"), "wb") as f:
        f.write(path_entry("BIMOD123.ZIP") + path_entry("TLX340.ARC"))
    s.start_kelvor()
    s.pane.keys("v")
    screen = s.pane.wait_for_text(ANY_KEY)
    rows = s.pane.rows_text(screen)
    # 248-byte entries without line ends: the second starts at 3 x 80 + 8.
    check(rows[0].startswith("D       BIMOD123.ZIP   "), "first entry on row 1")
    check(rows[3][8:].startswith("D       TLX340.ARC   "), "second entry at column 9 of row 4")
    check(all(r.strip() == "" for r in rows[1:3]) and rows[3][:8].strip() == "",
          "the entries' blanks")
    check(rows[24][29:49] == ANY_KEY, "the prompt at column 30 of row 25")
    prompt = cell_at(screen, (24, 30))
    check(prompt.fg == 12 and prompt.bg == 0, "in light red")
    check(MENU_TITLE not in "".join(rows), "the menu is not over it")
    s.pane.keys("Enter")
    s.pane.wait_for("the menu back", lambda sc, rows: MENU_TITLE in "".join(rows)
                    and ANY_KEY not in "".join(rows))


def bimodem_syntax(s):
    """O in the options menu: BIMODEM's own syntax text, in its colours."""
    put_script(s.folder, "bimodem",
               "printf '\\033[1;33mBIMODEM\\033[0m syntax: bimodem /R | /I | /?\\n'\n")
    s.start_kelvor()
    s.pane.keys("o")
    s.pane.wait_for_text("Options Menu")
    s.pane.keys("o")
    screen = s.pane.wait_for_text(ANY_KEY)
    rows = s.pane.rows_text(screen)
    check(rows[0].startswith("BIMODEM syntax: bimodem /R | /I | /?"), "the syntax text on row 1")
    check(screen[0][0].fg == 14 and screen[0][0].bg == 0, "BIMODEM in yellow")
    check(screen[0][8].fg == 7 and screen[0][8].bg == 0, "the rest in grey")
    check(rows[24][29:49] == ANY_KEY, "then the any-key prompt")
    s.pane.keys("x")
    s.pane.wait_for("the options menu back", lambda sc, rows: "Options Menu" in "".join(rows)
                    and ANY_KEY not in "".join(rows))


def bipath_missing(s):
    """E without BIPATH: KELVOR's own message names it and where it was
    looked for, waits for a key, and the menu comes back."""
    s.start_kelvor()
    s.pane.keys("e")
    screen = s.pane.wait_for_text("Any key to continue")
    rows = s.pane.rows_text(screen)
    place = find_text(rows, "BIPATH was not found. Looked for BIPATH.COM, BIPATH.EXE and BIPATH.BAT")
    check(place == (20, 0), "the message on row 21: %r" % (place,))
    check(rows[21].startswith("in the current directory and in each directory of PATH:"), "where it looked")
    check(rows[22].startswith("PATH="), "the PATH it looked along")
    check(cell_at(screen, place).bg == 4, "on red")
    check(not s.pane.raw_shows(b"bipath: not found", seconds=1), "no shell ran to report it")
    s.pane.keys("x")
    s.pane.wait_for("the message gone", lambda screen, rows: "Any key to continue" not in "".join(rows))
    s.pane.keys("p")  # the menu goes on taking keys
    s.pane.wait_for_text("Default Directory is ===>> C:\\UPLOADS")


def unread_keys_come_back(s):
    """A key typed while an outside program runs and does not read it is
    KELVOR's afterwards, as it stays in the keyboard buffer on DOS."""
    put_script(s.folder, "bipath",
               'echo "bipath working"\nwhile [ ! -e go ]; do sleep 0.05; done\n')
    s.start_kelvor()
    s.pane.keys("e")
    s.pane.wait_for_text("bipath working")
    s.pane.keys("p")
    # The child's terminal echoes the key once it holds it.
    def echoed(screen, rows):
        place = find_text(rows, "bipath working")
        return place and rows[place[0] + 1].startswith("p ")
    s.pane.wait_for("the key at the child's terminal", echoed)
    open(os.path.join(s.folder, "go"), "w").close()
    s.pane.wait_for_text("Default Directory is ===>> C:\\UPLOADS")


def dos_shell(s):
    """J: an interactive shell inside the PC screen; exit comes back."""
    s.start_kelvor()
    s.pane.keys("j")
    s.pane.wait_for("J's shell prompt on a cleared screen",
                    lambda sc, rows: rows[0].startswith("$") and MENU_TITLE not in "".join(rows))
    s.pane.text("echo from-$((6*7))")
    s.pane.keys("Enter")
    screen = s.pane.wait_for("the command's output",
                             lambda sc, rows: rows[1].startswith("from-42"))
    rows = s.pane.rows_text(screen)
    check(rows[0].startswith("$ echo from-$((6*7))"), "the typed line echoed by the shell")
    check(screen[1][0].fg == 7, "the output in grey")
    # A program that prints without pause still takes Ctrl-C.
    s.pane.text("yes spam")
    s.pane.keys("Enter")
    s.pane.wait_for("the flood", lambda sc, rows: all(r.rstrip() == "spam" for r in rows[5:20]))
    s.pane.keys("C-c")
    s.pane.wait_for("the prompt after the interrupt",
                    lambda sc, rows: any(r.startswith("$") for r in rows[-4:]) and
                    rows[-1].rstrip() in ("", "$"))
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")
    wait_ended(s, "$")


def bell_and_status(s):
    """S: the banner and BIMODEM's text on the PC screen, then the alarm
    rings the terminal's bell a few times a second until a key."""
    put_script(s.folder, "bimodem", 'echo "BIMODEM stand-in: $1 $2"\nread answer\n')
    s.start_kelvor()
    s.pane.keys("s")
    screen = s.pane.wait_for_text("BIMODEM stand-in: /R /")
    rows = s.pane.rows_text(screen)
    banner = find_text(rows, "KELVOR v 1.3")
    check(banner is not None and banner[1] == 0, "the banner at the left edge")
    check(banner and cell_at(screen, banner).fg == 11, "in light cyan")
    bells_before = s.pane.raw_output().count(b"\x07")
    s.pane.keys("Enter")  # BIMODEM ends: the alarm starts
    started = time.time()
    s.pane.wait_for_raw("two bells", lambda raw: raw.count(b"\x07") >= bells_before + 2, 20)
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("x")  # ends the alarm
    elapsed = time.time() - started
    bells = s.pane.raw_output().count(b"\x07") - bells_before
    check(bells <= elapsed * 1000 / 300 + 2, "at most a few bells a second (%d in %.1f s)"
          % (bells, elapsed))
    s.pane.keys("Escape")
    wait_ended(s, "$")


def paste_long_line(s):
    """A paste longer than 64 keys reaches DOS's line input whole."""
    s.start_kelvor()
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    name = ".\\" * 45 + "FILES.TXT"  # 99 characters that name FILES.TXT
    s.pane.paste(name)
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("FILE AREA 3: COMMUNICATIONS")
    rows = s.pane.rows_text(screen)
    check(rows[1].startswith("BIMOD123.ZIP"), "the listing's rows")


def long_names(s):
    """Host names that are not 8.3 show and open under DOS short names."""
    with open(os.path.join(s.folder, "my-capture-2024.txt"), "w") as f:
        f.write("LONGLIST.ZIP  1024  01-01-90  From a long-named capture\r\n")
    with open(os.path.join(s.folder, "UPLOADS", "my upload file.zip"), "w") as f:
        f.write("zip")
    s.start_kelvor()
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("MY-CAP~1.TXT")
    s.pane.keys("Enter")
    s.pane.wait_for_text("LONGLIST.ZIP  1024")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("p")
    s.pane.wait_for_text("New Directory, or <ENTER> = default")
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("C:\\UPLOADS\\MYUPLO~1.ZIP")
    check(find_text(s.pane.rows_text(screen), "C:\\UPLOADS\\README.TXT") is not None,
          "beside the 8.3 name")


def small_terminal(s):
    """80 x 24: the terminal is asked to grow; where it cannot (tmux), the
    message says how, and the PC screen comes when the window grows."""
    s.start_kelvor(wait=False)
    screen = s.pane.wait_for_text("The PC screen needs 80 x 25;")
    rows = s.pane.rows_text(screen)
    check(find_text(rows, "this terminal is 80 x 24.") is not None, "the size it has")
    check(find_text(rows, "tmux resize-window -y 25") is not None, "how to grow it in tmux")
    check(find_text(rows, "or press Ctrl-C to quit.") is not None, "and how to give up")
    check(s.pane.raw_shows(b"\x1b[8;25;80t"), "the resize request was sent")
    s.pane.tmux("resize-window", "-t", "test", "-x", "80", "-y", "25")
    s.pane.rows = 25
    s.pane.wait_for_text(MENU_TITLE)


def full_screen_child(s):
    """A full-screen program under E, C and J leaves the screen as a
    terminal's alternate screen does: what was there before comes back."""
    child = os.path.abspath(s.args.child)
    put_script(s.folder, "bipath", 'exec %s\n' % child)
    s.start_kelvor()
    masked = lambda rows: [re.sub("[0-9]", "#", r) for r in rows]
    before = settled_screen(s, MENU_TITLE)
    s.pane.keys("e")
    s.pane.wait_for_text("FULL SCREEN CHILD")
    s.pane.keys("q")
    s.pane.wait_for("the screen of before E back", lambda sc, rows: masked(rows) == before)
    put_script(s.folder, "bimodem", 'exec %s\n' % child)
    s.pane.keys("o")
    before = settled_screen(s, "Options Menu")
    s.pane.keys("c")
    s.pane.wait_for_text("FULL SCREEN CHILD")
    s.pane.keys("q")
    s.pane.wait_for("the screen of before C back", lambda sc, rows: masked(rows) == before)
    s.pane.keys("Escape")
    s.pane.wait_for("the main menu", lambda sc, rows: "Options Menu" not in "".join(rows)
                    and MENU_TITLE in "".join(rows))
    s.pane.keys("j")
    s.pane.wait_for("J's prompt", lambda sc, rows: rows[0].startswith("$") and MENU_TITLE not in "".join(rows))
    s.pane.text("echo before-child")
    s.pane.keys("Enter")
    s.pane.wait_for("the echo", lambda sc, rows: rows[1].startswith("before-child"))
    s.pane.text(child)
    s.pane.keys("Enter")
    s.pane.wait_for_text("FULL SCREEN CHILD")
    s.pane.keys("q")
    screen = s.pane.wait_for("the shell's screen back", lambda sc, rows: "FULL SCREEN" not in "".join(rows)
                             and rows[3].startswith("$"))
    rows = s.pane.rows_text(screen)
    check(rows[1].startswith("before-child") and rows[2].startswith("$ " + child),
          "the lines before the child are still there")
    check(all(r.strip() == "" for r in rows[4:]), "nothing of the child's screen is left")
    if shutil.which("less"):
        s.pane.text("less FILES.TXT")
        s.pane.keys("Enter")
        s.pane.wait_for_text("FILE AREA 3")
        s.pane.keys("q")
        screen = s.pane.wait_for("the prompt after less", lambda sc, rows: rows[3].startswith("$ less")
                                 and rows[4].startswith("$"))
        check("FILE AREA 3" not in "".join(s.pane.rows_text(screen)), "less's page is gone")
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)


def host_names(s):
    """Host names with bytes above 7Fh and names that differ only in case:
    distinct ASCII names in Put-Pick, and each opens its own file."""
    uploads = os.path.join(s.folder, "UPLOADS")
    for name in ["\u00e9moji.zip", "notes.txt", "NOTES.TXT", "Notes.Txt"]:
        with open(os.path.join(uploads, name), "w") as f:
            f.write("NAME%d.ZIP  1  01-01-90  from %s\r\n" % (len(name), name))
    for name, body in [("notes.txt", "LOWER.ZIP  1  lower case"), ("NOTES.TXT", "UPPER.ZIP  1  upper case"),
                       ("Notes.Txt", "MIXED.ZIP  1  mixed case")]:
        with open(os.path.join(s.folder, name), "w") as f:
            f.write(body + "\r\n")
    s.start_kelvor()
    s.pane.keys("p")
    s.pane.wait_for_text("New Directory, or <ENTER> = default")
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("C:\\UPLOADS\\NOTES~2.TXT")
    text = "\n".join(s.pane.rows_text(screen))
    for name in ["__MOJI~1.ZIP", "NOTES.TXT", "NOTES~1.TXT", "NOTES~2.TXT", "README.TXT"]:
        check("C:\\UPLOADS\\" + name in text, "Put-Pick lists " + name)
    names = [r for r in s.pane.rows_text(screen) if "C:\\UPLOADS\\" in r]
    check(names and all(ord(c) < 0x80 for r in names for c in r.strip()),
          "no name shows glyphs of UTF-8 bytes: %r" % [r.strip() for r in names])
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    for dos_name, shown in [("NOTES~1.TXT", "MIXED.ZIP"), ("NOTES.TXT", "UPPER.ZIP"), ("NOTES~2.TXT", "LOWER.ZIP")]:
        s.pane.keys("g")
        s.pane.wait_for_text("Enter filename to load ==>>")
        s.pane.text(dos_name)
        s.pane.keys("Enter")
        s.pane.wait_for_text(shown)
        s.pane.keys("Escape")
        s.pane.wait_for_text(MENU_TITLE)


def ended_by_signal(s, number, rows=25):
    """A signal (or ESC, for number None) ends kelvor with a pty link: the
    link is gone, the terminal as it was, the shell's report on a fresh
    line under the last screen."""
    link = os.path.join(s.args.work, "com2")
    s.start_shell()
    settings = stty_settings(s, "before")
    s.pane.text("KELVOR_COM2=pty:%s %s 2 9600" % (link, s.kelvor))
    s.pane.keys("Enter")
    if rows < 25:
        s.pane.wait_for_text("The PC screen needs 80 x 25;")
    else:
        s.pane.wait_for_text(MENU_TITLE)
    check(os.path.islink(link), "the link is there while kelvor runs")
    pid = kelvor_pid(s)
    if number is None:
        s.pane.keys("Escape")
    else:
        os.kill(pid, number)
    check(wait_gone(pid), "kelvor ended")
    screen = s.pane.wait_for("the prompt", lambda sc, rows: any(r.rstrip() == "$" for r in rows))
    check(not os.path.lexists(link), "the link is gone")
    text = s.pane.rows_text(screen)
    box_end = max([i for i, r in enumerate(text) if "\u255d" in r] or [-1])
    prompt = max(i for i, r in enumerate(text) if r.rstrip() == "$")
    report = [i for i, r in enumerate(text) if r.strip() and i > box_end and i < prompt]
    check(all(text[i][0] != " " for i in report) and all("\u2551" not in text[i] for i in report),
          "the shell's report on fresh lines under the screen: %r" % [text[i].rstrip() for i in report])
    check(stty_settings(s, "after") == settings, "the terminal's settings are as before")


def ends_on_escape(s):
    ended_by_signal(s, None)


def ends_on_sigterm(s):
    ended_by_signal(s, signal.SIGTERM)


def ends_on_crash_signal(s):
    ended_by_signal(s, signal.SIGSEGV)


def ends_on_sigint_in_the_wait(s):
    ended_by_signal(s, signal.SIGINT, rows=24)


def ends_on_hangup(s):
    """The terminal goes away (tmux's pane is killed): kelvor ends and its
    pty link with it."""
    link = os.path.join(s.args.work, "com2")
    s.start_kelvor(before="KELVOR_COM2=pty:%s " % link)
    check(os.path.islink(link), "the link is there while kelvor runs")
    pid = kelvor_pid(s)
    s.pane.tmux("kill-server")
    check(wait_gone(pid), "kelvor ended on the hangup")
    check(not os.path.lexists(link), "the link is gone")


def menus_and_help(s):
    """Through the menus and a help page and out, in whatever terminal."""
    s.start_kelvor()
    s.pane.keys("o")
    s.pane.wait_for_text("Options Menu")
    s.pane.keys("h")
    s.pane.wait_for_text("KELVOR, the BIMODEM shell   v 1.3")
    s.pane.text("xxxxx")  # one key a page, five pages
    s.pane.wait_for_text("Options Menu")
    s.pane.keys("Escape")
    s.pane.wait_for("the main menu", lambda sc, rows: "Options Menu" not in "".join(rows)
                    and MENU_TITLE in "".join(rows))
    s.pane.keys("Escape")
    wait_ended(s, "$")


def terminfo_padding(s):
    """vt100 and vt102's terminfo strings carry padding ($<5>): sent through
    tputs, never written as text."""
    menus_and_help(s)
    raw = s.pane.raw_output()
    check(b"$<" not in raw, "no padding written as text")


def box_corner_drawn(s):
    screen = s.pane.wait_for_text(MENU_TITLE)
    rows = s.pane.rows_text(screen)
    place = find_text(rows, MENU_TITLE)
    corner = rows[place[0]][4]
    check(corner in "\u250c\u2554", "the menu's corner drawn as a line (%r)" % corner)


def not_utf8(s):
    """In the C locale no byte above 7Fh is sent: boxes in the terminal's
    line-drawing set, everything else ASCII, the last screen too."""
    with open(os.path.join(s.folder, "CP437.TXT"), "wb") as f:
        f.write(b"CAF\x82.ZIP  \xb0\xb1\xb2\xdb \x18\x19 \xc9\xcd\xbb \xe1\r\n")
    put_script(s.folder, "bimodem", "exit 0\n")  # found, so S goes on to the port
    s.start_kelvor("3 9600")  # no port 3: S ends the program with its screen left
    box_corner_drawn(s)
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("CP437.TXT")
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("CAFe.ZIP")
    rows = s.pane.rows_text(screen)
    check(find_text(rows, "\u2554\u2500\u2510") is not None or find_text(rows, "\u250c\u2500\u2510") is not None,
          "double lines as the terminal's single ones")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("s")
    s.pane.wait_for_text("Kelvor detects memory error -Restarting will correct this.")
    s.pane.keys("x")
    s.pane.wait_for("the prompt under the last screen", lambda sc, rows: rows[-1].startswith("$") or any(
        r.startswith("$") and i > 3 for i, r in enumerate(rows)))
    box_corner_drawn(s)
    raw = s.pane.raw_output()
    high = [b for b in raw if b > 0x7F]
    check(not high, "no byte above 7Fh in the output (%d of them)" % len(high))


def single_byte_locale(s):
    """In ISO 8859-1 the letters that set has go out as its own bytes, the
    boxes in the line-drawing set, and still no UTF-8."""
    locales = os.path.join(s.args.work, "locales")
    os.makedirs(locales)
    if not shutil.which("localedef") or not os.path.isdir("/usr/share/i18n/locales"):
        raise AssertionError("needs localedef and the locale sources (Debian libc-bin, locales)")
    made = subprocess.run(["timeout", "-k", "5", "60", "localedef", "-i", "en_US", "-f", "ISO-8859-1",
                           os.path.join(locales, "en_US.ISO-8859-1")], capture_output=True, text=True)
    if not os.path.isdir(os.path.join(locales, "en_US.ISO-8859-1")):
        raise AssertionError("localedef made no locale: %s" % made.stderr.strip())
    with open(os.path.join(s.folder, "CP437.TXT"), "wb") as f:
        f.write(b"CAF\x82.ZIP  \xc9\xcd\xbb \xb0 \x9a\r\n")
    s.args.lang = "en_US.ISO-8859-1"
    s.start_kelvor(before="LOCPATH=%s " % locales)
    box_corner_drawn(s)
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("CP437.TXT")
    s.pane.keys("Enter")
    check(s.pane.raw_shows(b"CAF\xe9.ZIP"), "e acute as the byte of ISO 8859-1")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")
    wait_ended(s, "$")
    raw = s.pane.raw_output()
    high = sorted(set(b for b in raw if b > 0x7F))
    check(high == [0xDC, 0xE9], "only the bytes of \u00e9 and \u00dc above 7Fh: %s" % [hex(b) for b in high])


def blink_shown(s):
    """Get-Pick over a capture with a blinking name: the terminal is told
    to blink those cells, and only those."""
    with open(os.path.join(s.folder, "BLINK.CAP"), "wb") as f:
        f.write(b"\x1b[5;36mBLINK.ZIP\x1b[25m  256  steady\r\n")
    s.start_kelvor()
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("BLINK.CAP")
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("BLINK.ZIP  256  steady")
    rows = s.pane.rows_text(screen)
    row, column = find_text(rows, "BLINK.ZIP")
    cells = screen[row][column:column + 22]
    check(all(c.blink for c in cells[:9]), "the name blinks")
    check(not any(c.blink for c in cells[9:]), "the rest of the row is steady")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")


def long_scan_stops(s):
    """End over a listing of nearly 2 GB (a sparse file: lines, then
    zeros) takes seconds: after half a second row 25 shows how far it has
    got, and ESC stops it, the page and the help bar as before."""
    with open(os.path.join(s.folder, "HUGE.LST"), "wb") as f:
        f.write(b"".join(b"FILE%04d.ZIP  1000  07-01-89  line %d\r\n" % (n, n) for n in range(100)))
        f.truncate(1900 * 1000 * 1000)
    s.start_kelvor()
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("HUGE.LST")
    s.pane.keys("Enter")
    before = s.pane.rows_text(s.pane.wait_for_text("FILE0022.ZIP"))
    s.pane.keys("End")
    s.pane.wait_for("the progress on row 25", lambda sc, rows: re.match(
        r"===>> \d\d% <<=>> ESC-STOPS <<===", rows[24]) is not None, 60)
    s.pane.keys("Escape")
    screen = s.pane.wait_for("the help bar back", lambda sc, rows: rows[24].startswith("===>> ") and
                             "ESC-STOPS" not in rows[24], 30)
    check(s.pane.rows_text(screen)[:24] == before[:24], "the page as it was before End")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")
    os.remove(os.path.join(s.folder, "HUGE.LST"))


def dumb_refused(s):
    """A terminal that cannot move the cursor is refused with a message."""
    s.start_kelvor(wait=False)
    screen = s.pane.wait_for_text("cannot move the cursor")
    text = " ".join(r.strip() for r in s.pane.rows_text(screen))
    check('the terminal type "dumb" cannot move the cursor' in text, "the message names the terminal")
    shell_command(s, "echo status $?", "status.done")
    s.pane.wait_for_text("status 1")


def suspend_and_resume(s):
    """Ctrl-Z stops kelvor and gives the terminal back; fg repaints it."""
    s.start_shell()
    settings = stty_settings(s, "before")
    s.pane.text(s.kelvor + " 2 9600")
    s.pane.keys("Enter")
    masked = lambda rows: [re.sub("[0-9]", "#", r) for r in rows]
    before = settled_screen(s, MENU_TITLE)
    s.pane.keys("C-z")
    s.pane.wait_for("the shell's prompt after the stop", lambda sc, rows: any(
        "Stopped" in r for r in rows) and rows[max(i for i, r in enumerate(rows) if r.strip())].startswith("$"))
    check(stty_settings(s, "stopped") == settings, "the terminal as it was while kelvor is stopped")
    s.pane.text("fg")
    s.pane.keys("Enter")
    screen = s.pane.wait_for("the menu repainted", lambda sc, rows: masked(rows) == before)
    s.pane.keys("p")  # and it goes on taking keys
    s.pane.wait_for_text("Default Directory is ===>> C:\\UPLOADS")


def child_keys(s):
    """Keys reach a program under J as its terminal would pass them on:
    Esc then a key as two keys, characters of any script whole."""
    child = os.path.abspath(s.args.child)
    log = os.path.join(s.folder, "keys.log")
    s.start_kelvor()
    s.pane.keys("j")
    s.pane.wait_for("J's prompt", lambda sc, rows: rows[0].startswith("$") and MENU_TITLE not in "".join(rows))
    s.pane.text("%s %s" % (child, log))
    s.pane.keys("Enter")
    s.pane.wait_for_text("FULL SCREEN CHILD")
    s.pane.keys("Escape", ":")  # one write: within the escape wait
    s.pane.text("\u20ac\u65e5")
    s.pane.keys("q")
    s.pane.wait_for("the shell back", lambda sc, rows: "FULL SCREEN" not in "".join(rows))
    with open(log) as f:
        got = f.read().split()
    check(got == ["1b", "3a", "e2", "82", "ac", "e6", "97", "a5", "71"], "the bytes the child read: %s" % got)
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)


def small_terminal_quit(s):
    """Ctrl-C at the too-small message: the message left says both sizes."""
    s.start_kelvor(wait=False)
    s.pane.wait_for_text("The PC screen needs 80 x 25;")
    s.pane.keys("C-c")
    s.pane.wait_for_text("quit: the terminal is 80 x 24, smaller than the 80 x 25 of the PC screen")


SCENARIOS = {f.__name__: f for f in (usage_stays, port_failure_stays, view_path_file, bimodem_syntax, bipath_missing,
                                     unread_keys_come_back, dos_shell, bell_and_status, paste_long_line, long_names,
                                     small_terminal, full_screen_child, host_names, ends_on_escape, ends_on_sigterm,
                                     ends_on_crash_signal, ends_on_sigint_in_the_wait, ends_on_hangup,
                                     terminfo_padding, not_utf8, single_byte_locale, dumb_refused, suspend_and_resume, child_keys,
                                     small_terminal_quit, blink_shown, long_scan_stops)}

# Scenarios in a window of 80 x 24.
SMALL = {"small_terminal", "ends_on_sigint_in_the_wait", "small_terminal_quit"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvor", required=True)
    parser.add_argument("--term", required=True)
    parser.add_argument("--lang", default="C.UTF-8")
    parser.add_argument("--child", help="the tests' full-screen program")
    parser.add_argument("--work", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    if not shutil.which("tmux"):
        print("needs tmux")
        return 1 if os.environ.get("CI") == "true" else 77
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    session = Session(args, rows=24 if args.scenario in SMALL else 25)
    try:
        SCENARIOS[args.scenario](session)
    except AssertionError as e:
        failures.append(str(e))
        print("FAIL  " + str(e))
    finally:
        session.close()
    print("%s with TERM=%s LANG=%s: %s" % (args.scenario, args.term, args.lang,
                                            "failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
