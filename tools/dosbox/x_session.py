"""DOSBox in a window of its own X server, driven by real keystrokes.

For the sessions whose keys must pass through DOSBox's keyboard emulation
(port 60h, int 9) the way a user's do, which the key feeder cannot give:
xdotool's key events reach DOSBox only through a real SDL video driver,
so each session starts its own Xvfb (display number chosen by Xvfb, no
TCP), one DOSBox in it, and reads the screen back from screenshots of the
window (xwd), decoded into characters and colours with the display's own
character patterns (8x16 on a 25-row screen, 8x8 on 43 and 50 rows).

Everything waits on a signal of the programs under test (a file that
appears or grows, a screen that shows what it must), polled with a
deadline, never on a fixed sleep: on a loaded machine DOSBox may run many
times slower than here, and a wait only ends sooner or later.

A DOSBox that dies before its first signal (for instance "Couldn't open
X11 display" while the machine is loaded) is logged with its output and
started once more on a fresh X server.
"""

import os
import select
import shutil
import struct
import subprocess
import time

from process_group import stop_group

# The 16 text colours as DOSBox's VGA palette draws them.
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
COLOUR = {((r << 16) | (g << 8) | b): n for n, (r, g, b) in enumerate(PALETTE)}

CELL_W, CELL_H = 8, 16
COLUMNS, ROWS = 80, 25

# How long any one wait may take before it counts as failed. Generous:
# it only matters when the awaited thing never comes.
PATIENCE = 60


def wait_until(what, predicate, seconds=PATIENCE, alive=None):
    """Polls predicate() until it gives a true value, which is returned.
    Gives None (and says so) when the deadline passes, or at once when
    alive() turns false: a DOSBox that has ended brings nothing more."""
    start = time.monotonic()
    while True:
        value = predicate()
        if value:
            return value
        if alive is not None and not alive():
            print("no %s: DOSBox has ended" % what)
            return None
        if time.monotonic() - start > seconds:
            print("no %s within %d s" % (what, seconds))
            return None
        time.sleep(0.05)


def file_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return -1


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class font:
    """The 256 character patterns that the video BIOS hands out, of 16
    bytes each (int 10h function 1130h, BH = 6) or of cell_h bytes (8: BH =
    3 and 4, the lower and upper halves of the 8x8 font)."""

    def __init__(self, data, cell_h=CELL_H):
        if len(data) != 256 * cell_h:
            raise ValueError("a font of %d bytes, not %d" % (len(data), 256 * cell_h))
        self.cell_h = cell_h
        self.glyph = {}
        # Where patterns coincide (0x00, 0x20 and 0xFF are all blank), the
        # printable ASCII character wins.
        order = list(range(0x20, 0x7F)) + list(range(0x00, 0x20)) + list(range(0x7F, 0x100))
        for code in reversed(order):
            self.glyph[data[code * cell_h:(code + 1) * cell_h]] = code
        self.blank = bytes(cell_h)
        self.patterns = [(code, data[code * cell_h:(code + 1) * cell_h]) for code in order]

    def under_cursor(self, bits, cursor_lines):
        """The character whose pattern matches bits on every line but the
        cursor's, or None."""
        for code, pattern in self.patterns:
            if all(pattern[y] == bits[y] for y in range(self.cell_h) if y not in cursor_lines):
                return code
        return None


class screen:
    """One screenshot as rows of 80 cells (25, or as many as the font's
    cells fill the window's height): character code, foreground
    and background colour number (foreground None on a cell of one colour),
    and where the text cursor was seen (None when blinked off)."""

    def __init__(self, chars, fg, bg, cursor, unread):
        self.chars, self.fg, self.bg, self.cursor, self.unread = chars, fg, bg, cursor, unread

    def text(self, row):
        """Row 1.. as text (code page 437), trailing blanks dropped."""
        return bytes(self.chars[row - 1]).decode("cp437").rstrip()

    def colours(self, row, first, last):
        """The set of (foreground, background) of columns first..last of
        row (1-based); blank cells give (None, background)."""
        return {(self.fg[row - 1][c - 1], self.bg[row - 1][c - 1]) for c in range(first, last + 1)}

    def dump(self):
        lines = ["%2d|%s" % (r, self.text(r)) for r in range(1, len(self.chars) + 1)]
        lines.append("cursor %s, %d cells unread" % (self.cursor, self.unread))
        return "\n".join(lines)


def decode_cell(f, pixels):
    """pixels: f.cell_h rows of 8 colour numbers. (code, fg, bg, cursor
    seen) or None when no pattern fits."""
    cell_h = f.cell_h
    colours = set()
    for line in pixels:
        colours.update(line)
    if len(colours) == 1:
        return 0x20, None, colours.pop(), False
    if len(colours) != 2:
        return None
    a, b = colours
    for fg, bg in ((a, b), (b, a)):
        bits = bytes(sum(0x80 >> x for x in range(CELL_W) if line[x] == fg) for line in pixels)
        code = f.glyph.get(bits)
        if code is not None:
            return code, fg, bg, False
        # The cursor: whole lines in the foreground colour over the pattern.
        full = [y for y in range(cell_h) if bits[y] == 0xFF]
        if full and full[-1] - full[0] == len(full) - 1 and full[0] >= cell_h // 2:
            cleared = bytes(0 if y in full else bits[y] for y in range(cell_h))
            code = f.glyph.get(cleared)
            if code is None:
                # In 8x8 cells the cursor lines may cover lines of the
                # character itself: the pattern that fits the other lines.
                code = f.under_cursor(bits, full)
            if code is not None:
                return code, (fg if cleared != f.blank else None), bg, True
    return None


def decode_xwd(data, f):
    header = struct.unpack(">25I", data[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line = header[0], header[7], header[11], header[12]
    width, height, colours = header[4], header[5], header[19]
    cell_h = f.cell_h
    # 25 rows of 16 lines, or 43 and 50 rows of 8 in 350 and 400 lines.
    rows = height // cell_h
    if width != COLUMNS * CELL_W or rows not in (ROWS, 43, 50) or bits_per_pixel != 32:
        raise ValueError("a %dx%d window at %d bits a pixel, not an 80-column text screen in 8x%d cells"
                         % (width, height, bits_per_pixel, cell_h))
    base = header_size + colours * 12
    row_format = ("<" if byte_order == 0 else ">") + "%dI" % CELL_W
    chars = [[0x20] * COLUMNS for _ in range(rows)]
    fg = [[None] * COLUMNS for _ in range(rows)]
    bg = [[None] * COLUMNS for _ in range(rows)]
    cursor, unread = None, 0
    for row in range(rows):
        for col in range(COLUMNS):
            pixels = []
            for y in range(cell_h):
                at = base + (row * cell_h + y) * bytes_per_line + col * CELL_W * 4
                pixels.append([COLOUR.get(p & 0xFFFFFF, -1) for p in struct.unpack_from(row_format, data, at)])
            cell = decode_cell(f, pixels)
            if cell is None:
                unread += 1
                chars[row][col] = ord("?")
                continue
            chars[row][col], fg[row][col], bg[row][col], seen = cell
            if seen:
                cursor = (row + 1, col + 1)
    return screen(chars, fg, bg, cursor, unread)


class x_server:
    """An Xvfb of our own: the display number is Xvfb's choice, reported
    on a pipe once it accepts clients. Keys do not repeat: on a loaded
    machine xdotool may be held up between a press and its release."""

    def __init__(self, log_path):
        self.proc = None
        self.display = None
        r, w = os.pipe()
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-ardelay", "3600000", "-arinterval", "3600000", "-noreset"],
            pass_fds=(w,), stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            start_new_session=True)
        os.close(w)
        number = b""
        deadline = time.monotonic() + PATIENCE
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 0.5)
            if ready:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
            elif self.proc.poll() is not None:
                break
        os.close(r)
        if number.endswith(b"\n"):
            self.display = ":" + number.decode().strip()
            # SDL's X11 driver or none: without a usable display SDL would
            # otherwise fall back to drawing on the terminal, where no key
            # of ours arrives.
            self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11",
                            SDL_AUDIODRIVER="dummy")
            # The display answers a client before anything is sent to it.
            if not wait_until("answer from %s" % self.display,
                              lambda: self.xdo("getdisplaygeometry").returncode == 0):
                self.display = None

    def xdo(self, *args):
        return subprocess.run(["timeout", "-k", "2", "20", "xdotool", *args], env=self.env,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            stop_group(self.proc)
        self.log.close()


class dosbox_window:
    """One DOSBox in an x_server, its output kept in log_path."""

    def __init__(self, xs, conf, commands, log_path, seconds):
        self.xs, self.log_path, self.window = xs, log_path, None
        command = ["timeout", "-k", "5", str(seconds), "dosbox", "-conf", conf]
        for c in commands:
            command += ["-c", c]
        with open(log_path, "w") as log:
            self.proc = subprocess.Popen(command, env=xs.env, stdout=log, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, start_new_session=True)

    def alive(self):
        return self.proc.poll() is None

    def output(self):
        return (read_bytes(self.log_path) or b"").decode("utf-8", "replace")

    def find_window(self):
        found = self.xs.xdo("search", "--class", "dosbox").stdout.split()
        if found:
            self.window = found[-1]
        return self.window

    def focus(self):
        """Keyboard focus on the window, checked: xdotool's keys go to the
        focused window."""
        def focused():
            self.xs.xdo("windowfocus", "--sync", self.window)
            return self.xs.xdo("getwindowfocus").stdout.strip() == self.window
        return wait_until("keyboard focus on the DOSBox window", focused, alive=self.alive)

    def key(self, *names):
        for name in names:
            self.xs.xdo("key", name)

    def type(self, text):
        self.xs.xdo("type", "--delay", "40", text)

    def screenshot(self, f):
        """The window as a screen, or None (DOSBox gone, or the window not
        a text screen in the font's cells at that moment)."""
        shot = subprocess.run(["timeout", "-k", "2", "20", "xwd", "-silent", "-id", self.window],
                              env=self.xs.env, capture_output=True, stdin=subprocess.DEVNULL)
        if shot.returncode != 0 or len(shot.stdout) < 100:
            return None
        try:
            return decode_xwd(shot.stdout, f)
        except ValueError:
            return None

    def wait_screen(self, f, what, test, seconds=PATIENCE):
        """Screenshots until test(screen) holds; the last screen is kept in
        self.last for the record. Returns the screen that passed, or None."""
        self.last = None

        def shot():
            s = self.screenshot(f)
            if s is not None:
                self.last = s
                if test(s):
                    return s
            return None
        return wait_until(what, shot, seconds, alive=self.alive)

    def stop(self, seconds=PATIENCE):
        """Waits for DOSBox to end by itself; ends it when it does not."""
        try:
            self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            stop_group(self.proc)
        return self.proc.returncode


def start(work, conf, commands, seconds, first_signal, size):
    """Xvfb, then DOSBox in it; waits for the DOSBox window and for the file
    first_signal to hold size bytes (the first thing the session's programs
    do). A DOSBox that
    ends before both has its output printed and is started once more, on a
    fresh Xvfb. Returns (x_server, dosbox_window), or None after two
    failed starts."""
    for attempt in (1, 2):
        xs = x_server(os.path.join(work, "xvfb%d.log" % attempt))
        if xs.display is None:
            print("attempt %d: Xvfb did not come up: %s" % (attempt, read_bytes(xs.log.name)))
            xs.stop()
            continue
        db = dosbox_window(xs, conf, commands, os.path.join(work, "dosbox%d.log" % attempt), seconds)
        started = wait_until("DOSBox window and %s" % os.path.basename(first_signal),
                             lambda: db.find_window() and file_size(first_signal) == size, alive=db.alive)
        if started and db.focus():
            print("DOSBox started on %s (attempt %d)" % (xs.display, attempt))
            return xs, db
        print("attempt %d: DOSBox ended or hung at start (status %s); its output:\n%s"
              % (attempt, db.proc.poll(), db.output()))
        stop_group(db.proc)
        xs.stop()
        if os.path.exists(first_signal):
            os.remove(first_signal)
    return None


def tools_missing():
    return [t for t in ("dosbox", "Xvfb", "xdotool", "xwd") if shutil.which(t) is None]
