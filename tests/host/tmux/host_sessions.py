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
    def __init__(self, args, rows=25, columns=80):
        self.kelvor = os.path.abspath(args.kelvor)
        self.folder = os.path.join(args.work, "c")
        lay_out_folder(self.folder)
        self.args = args
        self.rows, self.columns = rows, columns
        self.pane = None
        self.env = {}

    def start_shell(self):
        env = {"TERM": self.args.term, "PS1": "$ ", "SHELL": "/bin/sh", "LANG": self.args.lang,
               "LC_ALL": self.args.lang}
        env.update(self.env)
        command = "env " + " ".join("%s='%s'" % kv for kv in env.items()) + " /bin/sh"
        self.pane = Pane(self.args.work, command, columns=self.columns, rows=self.rows, cwd=self.folder)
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
            self.pane = None

    def restart(self):
        """A fresh pane for the next case of a scenario."""
        self.close()
        for name in ("go",):
            path = os.path.join(self.args.work, name)
            if os.path.exists(path):
                os.remove(path)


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
    if os.path.exists(path):
        os.remove(path)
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
    place = find_text(rows, "BIPATH was not found: no host program bipath along PATH or in this folder.")
    check(place == (20, 0), "the message on row 21, naming the host file: %r" % (place,))
    dirs = os.environ.get("PATH", "").split(":") + [s.folder]
    shown = rows[21].rstrip() + " " + rows[22].rstrip()
    check(shown.startswith("Looked in: " + dirs[0]), "PATH's directories where it looked: %r" % shown)
    check(all(len(r.rstrip()) <= 79 for r in rows[20:23]), "each line fits the screen")
    check(shown.endswith(s.folder) or shown.endswith("..."), "as far as they fit: %r" % shown)
    check(cell_at(screen, place).bg == 4, "on red")
    check(not s.pane.raw_shows(b"bipath: not found", seconds=1), "no shell ran to report it")
    s.pane.keys("x")
    s.pane.wait_for("the message gone", lambda screen, rows: "Any key to continue" not in "".join(rows))
    s.pane.keys("p")  # the menu goes on taking keys
    s.pane.wait_for_text("Default Directory is ===>> C:\\UPLOADS")


def bipath_not_executable(s):
    """E with a bipath that is there but may not be run: the message says so
    and names the file."""
    put_script(s.folder, "bipath", "exit 0\n")
    os.chmod(os.path.join(s.folder, "bipath"), 0o644)
    s.start_kelvor()
    s.pane.keys("e")
    screen = wait_for_lines(s, "the message", ["BIPATH: the host program bipath is there but cannot be run",
                                               "Any key to continue"])
    rows = s.pane.rows_text(screen)
    where = os.path.join(s.folder, "bipath")
    check(rows[21].rstrip() == where or (len(where) > 79 and rows[21].rstrip().endswith("...")),
          "the file it found: %r" % rows[21].rstrip())
    check(rows[22].startswith("Make it executable (chmod +x)"), "how to make it run")
    s.pane.keys("x")
    s.pane.wait_for("the message gone", lambda screen, rows: "Any key to continue" not in "".join(rows))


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


def wait_for_lines(s, what, lines, absent=()):
    """Waits until every one of lines stands on the pane (and none of
    absent): the message is drawn in more than one write."""
    return s.pane.wait_for(what, lambda screen, rows: all(find_text(rows, line) is not None for line in lines)
                           and not any(find_text(rows, line) is not None for line in absent))


def resize(s, columns, rows):
    s.pane.tmux("resize-window", "-t", "test", "-x", str(columns), "-y", str(rows))
    s.pane.columns, s.pane.rows = columns, rows


def small_terminal(s):
    """80 x 24: the terminal is asked to grow; where it cannot (tmux), the
    message says how, and the PC screen comes when the window grows."""
    s.start_kelvor(wait=False)
    wait_for_lines(s, "the whole message: the size it has, how to grow it, how to give up",
                   ["The PC screen needs 80 x 25;", "this terminal is 80 x 24:", "1 row short.",
                    "tmux resize-window -y 25", "or press Ctrl-C to quit."])
    check(s.pane.raw_shows(b"\x1b[8;25;80t"), "the resize request was sent")
    resize(s, 80, 25)
    s.pane.wait_for_text(MENU_TITLE)


def small_terminal_sizes(s):
    """70 x 20, then 80 x 20: the message names the size that is short and
    the tmux command for it; while J's shell runs, Ctrl-C is not offered
    (it is the shell's key)."""
    s.start_kelvor(wait=False)
    wait_for_lines(s, "the message for 70 x 20",
                   ["this terminal is 70 x 20:", "10 columns and 5 rows short.", "tmux resize-window -x 80 -y 25",
                    "or press Ctrl-C to quit."])
    check(s.pane.raw_shows(b"\x1b[8;25;80t"), "asked to grow both ways")
    resize(s, 80, 20)
    wait_for_lines(s, "the message for 80 x 20",
                   ["this terminal is 80 x 20:", "5 rows short.", "tmux resize-window -y 25"],
                   absent=["-x 80", "columns"])
    resize(s, 70, 25)
    wait_for_lines(s, "the message for 70 x 25",
                   ["this terminal is 70 x 25:", "10 columns short.", "tmux resize-window -x 80"],
                   absent=["-y 25", "rows short"])
    resize(s, 80, 25)
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("j")
    s.pane.wait_for("J's prompt", lambda sc, rows: rows[0].startswith("$") and MENU_TITLE not in "".join(rows))
    resize(s, 80, 20)
    screen = wait_for_lines(s, "the message while the shell runs",
                            ["this terminal is 80 x 20:", "5 rows short.", "(the program in it runs on)."])
    check(find_text(s.pane.rows_text(screen), "Ctrl-C") is None, "no Ctrl-C offered while the shell has the keys")
    resize(s, 80, 25)
    s.pane.wait_for("the shell's screen back", lambda sc, rows: rows[0].startswith("$"))
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")
    wait_ended(s, "$")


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


def j_prompt(s):
    s.pane.keys("j")
    return s.pane.wait_for("J's prompt", lambda sc, rows: rows[0].startswith("$") and MENU_TITLE not in "".join(rows))


def signals_with_a_child(s):
    """SIGTERM, SIGHUP, SIGINT and SIGQUIT while J's shell runs: the shell is
    hung up, the terminal is as it was, the last screen is the shell's as it
    was (no false message of an interpreter that did not start), and kelvor
    ends by that signal."""
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        name = signal.Signals(number).name
        s.restart()
        s.start_shell()
        settings = stty_settings(s, "before")
        s.pane.text("clear; %s 2 9600" % s.kelvor)
        s.pane.keys("Enter")
        s.pane.wait_for_text(MENU_TITLE)
        pid = kelvor_pid(s)
        j_prompt(s)
        # A program of the shell's, in the foreground: the hang-up reaches it.
        s.pane.text("sh -c 'trap \"echo hung-up > hup.txt; exit 1\" HUP; echo ready-$((%d*2)); "
                    "while :; do sleep 0.1; done'" % number)
        s.pane.keys("Enter")
        s.pane.wait_for_text("ready-%d" % (number * 2))
        os.kill(pid, number)
        check(wait_gone(pid), "kelvor ended on %s" % name)
        screen = s.pane.wait_for("the prompt after %s" % name,
                                 lambda sc, rows: rows[max(i for i, r in enumerate(rows) if r.strip())].startswith("$"))
        rows = s.pane.rows_text(screen)
        check(find_text(rows, "ready-%d" % (number * 2)) is not None, "%s: the shell's screen is the last one" % name)
        check(find_text(rows, "could not start") is None and find_text(rows, "COMSPEC") is None,
              "%s: no message of an interpreter that did not start" % name)
        check(find_text(rows, MENU_TITLE) is None, "%s: the menu was not drawn back over it" % name)
        deadline = time.time() + 10
        while not os.path.exists(os.path.join(s.folder, "hup.txt")) and time.time() < deadline:
            time.sleep(0.05)
        check(os.path.exists(os.path.join(s.folder, "hup.txt")), "%s: the shell got a hang-up" % name)
        os.remove(os.path.join(s.folder, "hup.txt")) if os.path.exists(os.path.join(s.folder, "hup.txt")) else None
        shell_command(s, "echo $? > status.txt", "status.done")
        with open(os.path.join(s.folder, "status.txt")) as f:
            status = f.read().strip()
        check(status == str(128 + number), "%s: kelvor ended by the signal (status %s)" % (name, status))
        check(stty_settings(s, "after") == settings, "%s: the terminal's settings are as before" % name)


def shell_unset_and_wrong(s):
    """J with SHELL unset runs /bin/sh and says nothing; with a SHELL that
    cannot be run it runs /bin/sh and the PC screen says why."""
    put_script(s.folder, "not-a-shell", "exit 0\n")
    os.chmod(os.path.join(s.folder, "not-a-shell"), 0o644)
    cases = [("env -u SHELL ", None),
             ("SHELL=/nonexistent ", "SHELL=/nonexistent could not be run: No such file or directory."),
             ("SHELL=./not-a-shell ", "SHELL=./not-a-shell could not be run: Permission denied.")]
    for before, message in cases:
        s.restart()
        s.start_kelvor(before=before)
        s.pane.keys("j")
        if message:
            screen = wait_for_lines(s, "the message and the prompt", [message, "/bin/sh runs in its place."])
            rows = s.pane.rows_text(screen)
            check(rows[0].rstrip() == message and rows[1].rstrip() == "/bin/sh runs in its place.",
                  "%s: the message on the first rows" % before.strip())
            s.pane.wait_for("the prompt under it", lambda sc, rows: rows[2].startswith("$"))
        else:
            screen = s.pane.wait_for("the prompt", lambda sc, rows: rows[0].startswith("$")
                                     and MENU_TITLE not in "".join(rows))
            check(find_text(s.pane.rows_text(screen), "could not be run") is None, "SHELL unset: no message")
        s.pane.text("echo from-$((6*7))")
        s.pane.keys("Enter")
        s.pane.wait_for_text("from-42")
        s.pane.text("exit")
        s.pane.keys("Enter")
        screen = s.pane.wait_for_text(MENU_TITLE)
        check(find_text(s.pane.rows_text(screen), "COMSPEC") is None, "%s: no interpreter message" % before.strip())
        s.pane.keys("Escape")
        wait_ended(s, "$")


def make_locale(s, charmap, source="en_US"):
    locales = os.path.join(s.args.work, "locales")
    os.makedirs(locales, exist_ok=True)
    if not shutil.which("localedef") or not os.path.isdir("/usr/share/i18n/locales"):
        raise AssertionError("needs localedef and the locale sources (Debian libc-bin, locales)")
    name = "%s.%s" % (source, charmap)
    made = subprocess.run(["timeout", "-k", "5", "60", "localedef", "-i", source, "-f", charmap,
                           os.path.join(locales, name)], capture_output=True, text=True)
    if not os.path.isdir(os.path.join(locales, name)):
        raise AssertionError("localedef made no locale: %s" % made.stderr.strip())
    return locales, name


def single_byte_locale_both_ways(s):
    """In ISO 8859-1, typed bytes are that set's letters, for KELVOR and for
    a program under J, and what the program prints in it reaches the PC
    screen as those letters."""
    locales, name = make_locale(s, "ISO-8859-1")
    s.args.lang = name
    s.start_kelvor(before="LOCPATH=%s " % locales)
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.paste(b"caf\xe9\xfcZ")
    check(s.pane.raw_shows(b"caf\xe9\xfcZ"), "e acute and u umlaut typed at DOS's prompt echoed as themselves")
    s.pane.keys(*["BSpace"] * 6)
    s.pane.text("FILES.TXT")
    s.pane.keys("Enter")
    s.pane.wait_for_text("FILE AREA 3")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    j_prompt(s)
    s.pane.text("printf 'caf\\351-\\374\\n'")
    s.pane.keys("Enter")
    check(s.pane.raw_shows(b"caf\xe9-\xfc"), "what the child printed in ISO 8859-1 shown as its letters")
    s.pane.paste(b"echo caf\xe9 | od -An -tx1\r")
    s.pane.wait_for_text("63 61 66 e9 0a")
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("Escape")
    wait_ended(s, "$")
    screen_text = "\n".join(s.pane.rows_text())
    check("caf?" not in screen_text, "no letter lost as ?")


def multibyte_locale_refused(s):
    """A set of several bytes a character other than UTF-8 is refused with
    a message before the screen is taken."""
    locales, name = make_locale(s, "EUC-JP", "ja_JP")
    s.args.lang = name
    s.start_kelvor(before="LOCPATH=%s " % locales, wait=False)
    s.pane.wait_for_text("has characters of several bytes")
    shell_command(s, "echo status $?", "status.done")
    s.pane.wait_for_text("status 1")


def mouse_reports_consumed(s):
    """A mouse report typed at the menu (X10 and SGR forms) is taken whole:
    none of its bytes becomes a command."""
    s.start_kelvor()
    s.pane.paste(b"\x1b[M PG")       # X10: button 1 at column 48, row 39
    s.pane.paste(b"\x1b[<0;16;7M\x1b[<0;16;7m")  # SGR press and release
    s.pane.paste(b"\x1b[M#PG")       # X10 release
    s.pane.keys("o")
    s.pane.wait_for_text("Options Menu")
    raw = s.pane.raw_output()
    check(b"Default Directory" not in raw and b"Enter filename to load" not in raw,
          "neither Put-Pick nor Get-Pick started")
    s.pane.keys("Escape")
    s.pane.wait_for("the main menu", lambda sc, rows: "Options Menu" not in "".join(rows))
    s.pane.keys("Escape")
    wait_ended(s, "$")


def x10(button, column, row):
    return b"\x1b[M" + bytes([32 + button, 32 + column, 32 + row])


def mouse_for_vim(s):
    """vim with mouse=a under J: its mouse request reaches the terminal, a
    click reaches vim at its place on the screen, and the request is taken
    back when it ends."""
    if not shutil.which("vim"):
        print("vim is not here: nothing to try")
        return
    s.start_kelvor()
    j_prompt(s)
    s.pane.text("vim -u NONE -N -i NONE -c 'set mouse=a ruler' FILES.TXT")
    s.pane.keys("Enter")
    s.pane.wait_for_text("TLX340.ARC")
    s.pane.wait_for_raw("vim's mouse request passed on", lambda raw: b"\x1b[?1000h" in raw or b"\x1b[?1002h" in raw)
    s.pane.paste(x10(0, 6, 3) + x10(3, 6, 3))  # a click at row 3, column 6
    s.pane.wait_for("vim's cursor at the click", lambda sc, rows: re.search(r"\b3,6\b", rows[-1]) is not None)
    s.pane.text(":q")
    s.pane.keys("Enter")
    s.pane.wait_for("the shell back", lambda sc, rows: "TLX340" not in "".join(rows))
    raw = s.pane.raw_output()
    check(raw.rfind(b"\x1b[?1000l") > max(raw.rfind(b"\x1b[?1000h"), raw.rfind(b"\x1b[?1002h")),
          "the mouse request taken back after vim")
    s.pane.paste(x10(0, 6, 3) + x10(3, 6, 3))
    s.pane.text("echo after-$((2*3))")
    s.pane.keys("Enter")
    screen = s.pane.wait_for_text("after-6")
    check(any(r.rstrip().endswith("$ echo after-$((2*3))") and r.startswith("$ echo") for r in s.pane.rows_text(screen)),
          "the report at the shell's prompt typed nothing")
    s.pane.text("exit")
    s.pane.keys("Enter")
    s.pane.wait_for_text(MENU_TITLE)


def free_port():
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Peer:
    """A TCP peer on 127.0.0.1 whose calls follow a plan, one entry a call:
    "close" hangs up at once, "after B" once the B has come, "hold" keeps the
    call until hang_up(). What each call received is kept."""

    def __init__(self, plan):
        import socket
        import threading
        self.plan = list(plan)
        self.received = []
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.listener.settimeout(60)
        self.port = self.listener.getsockname()[1]
        self.held = None
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        for step in self.plan:
            try:
                call, _ = self.listener.accept()
            except OSError:
                return
            got = b""
            self.received.append(got)
            call.settimeout(20)
            if step == "after B":
                while b"B" not in got:
                    try:
                        chunk = call.recv(64)
                    except OSError:
                        break
                    if not chunk:
                        break
                    got += chunk
                    self.received[-1] = got
            if step == "hold":
                self.held = call
                continue
            call.close()

    def wait_calls(self, count, seconds=20):
        deadline = time.time() + seconds
        while len(self.received) < count:
            if time.time() > deadline:
                raise AssertionError("the peer had %d calls, not %d" % (len(self.received), count))
            time.sleep(0.05)

    def hang_up(self):
        if self.held:
            self.held.close()
            self.held = None

    def close(self):
        self.hang_up()
        self.listener.close()


def tcp_line_refused(s):
    """A TCP line with nobody listening: kelvor starts, P and G work off
    line, and S gives the port-failure screen with the cause."""
    port = free_port()
    put_script(s.folder, "bimodem", "echo ran >> bimodem.log\n")
    s.start_kelvor(before="KELVOR_COM2=tcp:127.0.0.1:%d " % port)
    s.pane.keys("p")
    s.pane.wait_for_text("New Directory, or <ENTER> = default")
    s.pane.keys("Enter")
    s.pane.wait_for_text("C:\\UPLOADS\\README.TXT")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("g")
    s.pane.wait_for_text("Enter filename to load ==>>")
    s.pane.text("FILES.TXT")
    s.pane.keys("Enter")
    s.pane.wait_for_text("FILE AREA 3")
    s.pane.keys("Escape")
    s.pane.wait_for_text(MENU_TITLE)
    s.pane.keys("s")
    cause = "no answer at 127.0.0.1:%d: connection refused" % port
    wait_for_lines(s, "the port failure and its cause",
                   ["Error opening port on first attempt", "Kelvor detects memory error", cause, PORT_FORM])
    s.pane.keys("x")
    s.pane.wait_for("the prompt under the last screen", lambda sc, rows: any(
        r.startswith("$") and i > 20 for i, r in enumerate(rows)))
    check(not os.path.exists(os.path.join(s.folder, "bimodem.log")), "BIMODEM did not run")


def tcp_line_comes_and_goes(s):
    """A TCP peer that hangs up at once, one that hangs up during S, and
    one that hangs up between two S: each drop is told, no BIMODEM runs and
    no alarm sounds for it, and the next S calls again."""
    peer = Peer(["close", "after B", "hold", "hold"])
    try:
        put_script(s.folder, "bimodem", "echo ran >> bimodem.log\n")
        log = os.path.join(s.folder, "bimodem.log")
        s.start_kelvor(before="KELVOR_COM2=tcp:127.0.0.1:%d " % peer.port)
        dropped = "The line to 127.0.0.1:%d dropped:" % peer.port
        for call, what in ((1, "a peer that hangs up at once"), (2, "a peer that hangs up after the B")):
            s.pane.keys("s")
            screen = wait_for_lines(s, "the drop told: %s" % what,
                                    [dropped, "No transfer was started; the next S calls again.",
                                     "Any key to continue"])
            peer.wait_calls(call)
            check(not os.path.exists(log), "%s: BIMODEM did not run" % what)
            bells = s.pane.raw_output().count(b"\x07")
            s.pane.keys("x")
            s.pane.wait_for("the menu back", lambda sc, rows: MENU_TITLE in "".join(rows)
                            and "Any key to continue" not in "".join(rows))
            check(s.pane.raw_output().count(b"\x07") == bells, "%s: no alarm" % what)
        check(peer.received[1].startswith(b"B"), "the second call got the B: %r" % peer.received[1])
        # The third call holds: a transfer, then the alarm.
        s.pane.keys("s")
        s.pane.wait_for_raw("BIMODEM's run", lambda raw: os.path.exists(log))
        s.pane.wait_for_raw("the alarm", lambda raw: raw.count(b"\x07") >= 2)
        s.pane.keys("x")
        s.pane.wait_for_text(MENU_TITLE)
        peer.wait_calls(3)
        peer.hang_up()
        # The drop between two S is told at the next S, which starts nothing.
        s.pane.keys("s")
        wait_for_lines(s, "the drop at the menu told", [dropped, "Any key to continue"])
        with open(log) as f:
            check(f.read().count("ran") == 1, "no second BIMODEM for the dropped line")
        s.pane.keys("x")
        s.pane.wait_for("the menu back", lambda sc, rows: "Any key to continue" not in "".join(rows))
        # And the S after it calls again.
        s.pane.keys("s")
        peer.wait_calls(4)
        s.pane.wait_for_raw("BIMODEM's second run", lambda raw: open(log).read().count("ran") == 2)
        s.pane.keys("x")
        s.pane.wait_for_text(MENU_TITLE)
        s.pane.keys("Escape")
        wait_ended(s, "$")
    finally:
        peer.close()


def clock_while_idle(s):
    """Idle at the main menu, kelvor sleeps between seconds: its clock still
    moves on second by second and shows the host's time (the PC's time has
    caught up after each sleep)."""
    s.start_kelvor()
    seen = []

    def moved(screen, rows):
        found = [m.group(0) for r in rows for m in [CLOCK.search(r)] if m]
        if found and (not seen or found[0] != seen[-1]):
            seen.append(found[0])
        return len(seen) >= 4

    s.pane.wait_for("the clock moving on three times", moved, seconds=30)
    now = time.localtime()
    hours, minutes, seconds = (int(x) for x in seen[-1].split(":"))
    shown = hours * 3600 + minutes * 60 + seconds
    host = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec
    check(abs(host - shown) <= 2 or abs(host - shown) >= 86400 - 2,
          "the clock shows the host's time (%s at %02d:%02d:%02d)" % (seen[-1], now.tm_hour, now.tm_min, now.tm_sec))
    # A capture of a loaded machine may miss a second, not more.
    steps = [(int(b[-2:]) - int(a[-2:])) % 60 for a, b in zip(seen, seen[1:])]
    check(all(step in (1, 2, 3) for step in steps) and steps.count(1) >= 1, "second by second: %s" % seen)
    s.pane.keys("Escape")
    wait_ended(s, "$")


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
                                     small_terminal_quit, blink_shown, long_scan_stops,
                                     small_terminal_sizes, signals_with_a_child,
                                     shell_unset_and_wrong, single_byte_locale_both_ways, multibyte_locale_refused,
                                     mouse_reports_consumed, mouse_for_vim, tcp_line_refused,
                                     tcp_line_comes_and_goes, bipath_not_executable, clock_while_idle)}

# Scenarios in a window other than 80 x 25: (columns, rows).
SIZES = {"small_terminal": (80, 24), "ends_on_sigint_in_the_wait": (80, 24), "small_terminal_quit": (80, 24),
         "small_terminal_sizes": (70, 20)}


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
    columns, rows = SIZES.get(args.scenario, (80, 25))
    session = Session(args, rows=rows, columns=columns)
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
