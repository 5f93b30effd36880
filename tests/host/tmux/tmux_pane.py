"""A pane of a private tmux server, read back cell by cell.

Each Pane starts its own tmux server on a socket in the test's folder
(never the user's), runs one command in an 80 x 25 (or other) window,
copies everything the pane's program writes into a file (pipe-pane), and
reads the screen back with `capture-pane -e -p`: characters, and colours
as PC colour numbers (0-15), whatever the terminal type asked the program
to use (the bright colours as 90-97 or as bold with 30-37).

Every wait polls the pane with a bounded timeout and fails with the last
screen when what it waits for never comes.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time

# ANSI colour n (SGR 30+n) as a PC colour number.
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

# The VT100 line-drawing set, which tmux's capture shows between SO and SI
# (or after ESC ( 0), as the user sees it.
LINE_DRAWING = {"l": "\u250c", "k": "\u2510", "m": "\u2514", "j": "\u2518", "q": "\u2500",
                "x": "\u2502", "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c",
                "n": "\u253c", "a": "\u2592", "h": "\u2592", "0": "\u2588", "`": "\u25c6",
                "~": "\u00b7", "f": "\u00b0", "g": "\u00b1", "+": "\u2192", ",": "\u2190",
                "-": "\u2191", ".": "\u2193", "y": "\u2264", "z": "\u2265", "{": "\u03c0",
                "}": "\u00a3"}

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][0-9A-Za-z]|.)")


class Cell:
    __slots__ = ("ch", "fg", "bg", "blink")

    def __init__(self, ch, fg, bg, blink=False):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    def __repr__(self):
        return "%r(%d on %d)" % (self.ch, self.fg, self.bg)


def parse_capture(text, columns, rows):
    """capture-pane -e -p output to rows of Cells (default colours: 7 on 0)."""
    screen = []
    for line in text.split("\n")[:rows]:
        cells = []
        fg, bg, bold, blink = None, None, False, False
        drawing = False
        at = 0
        while at < len(line):
            if line[at] in "\x0e\x0f":
                drawing = line[at] == "\x0e"
                at += 1
                continue
            if line.startswith("\x1b(0", at) or line.startswith("\x1b(B", at):
                drawing = line[at + 2] == "0"
                at += 3
                continue
            m = SGR.match(line, at)
            if m:
                fg, bg, bold = apply_sgr(m.group(1), fg, bg, bold)
                blink = blink_after(m.group(1), blink)
                at = m.end()
                continue
            m = OTHER_ESCAPE.match(line, at)
            if m and line[at] == "\x1b":
                at = m.end()
                continue
            shown_fg = 7 if fg is None else fg
            if bold and shown_fg < 8:
                shown_fg += 8
            ch = LINE_DRAWING.get(line[at], line[at]) if drawing else line[at]
            cells.append(Cell(ch, shown_fg, 0 if bg is None else bg & 7, blink))
            at += 1
        while len(cells) < columns:
            cells.append(Cell(" ", 7, 0))
        screen.append(cells[:columns])
    while len(screen) < rows:
        screen.append([Cell(" ", 7, 0) for _ in range(columns)])
    return screen


def blink_after(params, blink):
    """SGR 5 (and 6) on, 25 and 0 off."""
    for p in (re.split("[;:]", params) if params else ["0"]):
        c = int(p) if p else 0
        if c in (5, 6):
            blink = True
        elif c in (0, 25):
            blink = False
    return blink


def apply_sgr(params, fg, bg, bold):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg, bold = None, None, False
        elif c == 1:
            bold = True
        elif c == 22:
            bold = False
        elif 30 <= c <= 37:
            fg = PC_OF_ANSI[c - 30]
        elif 90 <= c <= 97:
            fg = PC_OF_ANSI[c - 90] + 8
        elif c == 39:
            fg = None
        elif 40 <= c <= 47:
            bg = PC_OF_ANSI[c - 40]
        elif 100 <= c <= 107:
            bg = PC_OF_ANSI[c - 100] + 8
        elif c == 49:
            bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            colour = PC_OF_ANSI[n & 7] + (8 if n >= 8 else 0) if n < 16 else None
            if c == 38:
                fg = colour
            else:
                bg = colour
            i += 2
        i += 1
    return fg, bg, bold


class Pane:
    def __init__(self, work, command, columns=80, rows=25, env=None, cwd=None):
        self.work = work
        self.columns, self.rows = columns, rows
        # A socket's path has room for about 100 bytes: it lives in /tmp.
        self.socket_dir = tempfile.mkdtemp(prefix="kelvor-tmux-", dir="/tmp")
        self.socket = os.path.join(self.socket_dir, "s")
        self.output = os.path.join(work, "pane-output.raw")
        self.environment = dict(os.environ)
        self.environment.pop("TMUX", None)
        # The server reads and writes UTF-8 whatever the caller's locale.
        self.environment.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        self.environment.update(env or {})
        open(self.output, "wb").close()
        # The command waits for the output copy to be in place before it starts.
        self.go = os.path.join(work, "go")
        started = "while [ ! -e %s ]; do sleep 0.05; done; exec %s" % (self.go, command)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "test", "-x", str(columns),
                  "-y", str(rows), "-c", cwd or work, started)
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("pipe-pane", "-o", "-t", "test", "cat >> %s" % self.output)
        open(self.go, "w").close()

    def tmux(self, *args):
        result = subprocess.run(["timeout", "-k", "2", "10", "tmux", "-u", "-S", self.socket, *args],
                                env=self.environment, capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        try:
            self.tmux("kill-server")
        except RuntimeError:
            pass
        shutil.rmtree(self.socket_dir, ignore_errors=True)

    def keys(self, *names):
        self.tmux("send-keys", "-t", "test", *names)

    def text(self, literal):
        self.tmux("send-keys", "-t", "test", "-l", literal)

    def paste(self, literal):
        """All of it in one write, as a terminal's paste arrives (bytes go
        as they are: a report or a character of a single-byte set)."""
        path = os.path.join(self.work, "paste.txt")
        with open(path, "wb" if isinstance(literal, bytes) else "w") as f:
            f.write(literal)
        self.tmux("load-buffer", "-b", "paste", path)
        self.tmux("paste-buffer", "-d", "-b", "paste", "-t", "test")

    def screen(self):
        text = self.tmux("capture-pane", "-e", "-p", "-N", "-t", "test")
        return parse_capture(text, self.columns, self.rows)

    def rows_text(self, screen=None):
        screen = screen or self.screen()
        return ["".join(c.ch for c in row) for row in screen]

    def raw_output(self):
        with open(self.output, "rb") as f:
            return f.read()

    def wait_for(self, what, condition, seconds=30):
        """Polls the pane until condition(screen, rows) holds; the screen."""
        end = time.time() + seconds
        while True:
            screen = self.screen()
            if condition(screen, self.rows_text(screen)):
                return screen
            if time.time() > end:
                raise AssertionError("waited %d s for %s; the pane shows:\n%s" %
                                     (seconds, what, "\n".join(self.rows_text(screen))))
            time.sleep(0.1)

    def wait_for_text(self, text, seconds=30):
        return self.wait_for(repr(text), lambda s, rows: any(text in r for r in rows), seconds)

    def wait_for_raw(self, what, condition, seconds=30):
        end = time.time() + seconds
        while True:
            raw = self.raw_output()
            if condition(raw):
                return raw
            if time.time() > end:
                raise AssertionError("waited %d s for %s in the pane's output" % (seconds, what))
            time.sleep(0.1)

    def raw_shows(self, data, seconds=10):
        """Whether the pane's output copy comes to hold data. pipe-pane's own
        process writes the copy, so it may lag behind what tmux already shows."""
        try:
            self.wait_for_raw(repr(data), lambda raw: data in raw, seconds)
            return True
        except AssertionError:
            return False


def find_text(rows, text):
    """(row, column) of the first place text stands, or None."""
    for r, row in enumerate(rows):
        c = row.find(text)
        if c >= 0:
            return r, c
    return None
