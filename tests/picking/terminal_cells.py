#!/usr/bin/env python3
"""How a terminal shows a captured listing, as the list view's rows: the
oracle of the capture view's tests. The listing's bytes go to pyte (an
independent terminal emulator, Debian's python3-pyte) on an 80-column
screen whose default colours are the view's (light green on black), and
its cells come out as PC cells: the character byte and the attribute.

    terminal_cells.py LISTING CLEAR_ATTR

Prints one line a row, from row 1 to the listing's last, each 80 cells of
four hex digits (character, attribute). Cells that nothing wrote are
blanks in CLEAR_ATTR (hex), the colour the page was cleared in.

What the view does differently from a terminal, on purpose, listed here
once: one listing line is one row, so nothing moves the row but a line
end (and a line longer than the row, which wraps as a terminal wraps):
a form feed and a vertical tab (a terminal's line feed without a return),
cursor up and down (ESC[A, ESC[B, ESC[E, ESC[F, and ESC D, ESC E, ESC M)
and clear screen (ESC[J) are not given to the terminal, a line end is
given as CR LF, and ESC[r;cH and ESC[u go to their column on the row the
cursor is on (a line longer than the row goes on on the next row, and a
column saved on the row before is a column of this one).

What pyte lacks is supplied here by the PC's rules: pyte reads save and
restore only as ESC 7 and ESC 8, which also save the colour, so ESC[s is
given as ESC 7 and ESC[u as ESC 8 with the colour in force kept; pyte
keeps no blink, so SGR 5 and 25 are given as 9 and 29 (strikethrough,
which the view has not) and a struck cell is a blinking one. PCBoard's
"@X" codes (background and foreground digits of the PC attribute, in a
listing whose first 4 KB hold one) and pipe codes ("|00"-"|15"
foreground, "|16"-"|23" background, in a listing whose first 4 KB hold at
least two) are given as the SGR that sets the same colours. The PC's ANSI terminals have one character
set: SO and SI are not given.
"""

import re
import sys

sys.path.insert(0, "/usr/lib/python3/dist-packages")
import pyte  # noqa: E402

COLUMNS = 80
ROWS = 200
VIEW_FG = 0x0A
# pyte's colour names, as PC colour numbers.
PC_COLOUR = {"black": 0, "red": 4, "green": 2, "brown": 6, "blue": 1, "magenta": 5, "cyan": 3,
             "white": 7}
# PC colour numbers as ANSI's (SGR 30 + n).
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]
UNTOUCHED = "\U000F0000"
HIGH = 0xE000  # bytes from 80h up go to pyte as private-use characters

CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")
PCBOARD = re.compile(rb"@X([0-9A-Fa-f])([0-9A-Fa-f])")
PIPE = re.compile(rb"\|(0[0-9]|1[0-9]|2[0-3])")


def sgr(*codes):
    return "\x1b[" + ";".join(str(c) for c in codes) + "m"


def pcboard_sgr(background, foreground):
    codes = [0, 40 + ANSI_OF_PC[background & 7], 30 + ANSI_OF_PC[foreground & 7]]
    if foreground & 8:
        codes.append(1)
    if background & 8:
        codes.append(9)
    return sgr(*codes)


def pipe_sgr(n):
    if n >= 16:
        return sgr(40 + ANSI_OF_PC[n - 16])
    # The whole colour number: its intensity too, on the default foreground too.
    return sgr(1 if n & 8 else 22, 30 + ANSI_OF_PC[n & 7])


def text(data):
    return "".join(chr(b) if b < 0x80 else chr(HIGH + b) for b in data)


class Terminal:
    def __init__(self):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.Stream(self.screen)
        for y in range(ROWS):
            for x in range(COLUMNS):
                self.screen.buffer[y][x] = self.screen.default_char._replace(data=UNTOUCHED)

    def feed(self, s):
        self.stream.feed(s)

    def csi(self, params, final):
        if final in "ABEFJ" and "?" not in params:
            return  # rows are not the terminal's to move
        if final == "s" and not params:
            self.feed("\x1b7")
        elif final == "u" and not params:
            attrs, row = self.screen.cursor.attrs, self.screen.cursor.y
            self.feed("\x1b8")
            self.screen.cursor.attrs, self.screen.cursor.y = attrs, row
        elif final in "Hf" and "?" not in params:
            column = params.split(";")[1] if ";" in params else "1"
            self.feed("\x1b[%d;%sH" % (self.screen.cursor.y + 1, column))
        elif final == "m" and "?" not in params:
            codes = ["9" if p.lstrip("0") == "5" else "29" if p.lstrip("0") == "25" else p
                     for p in params.split(";")]
            self.feed("\x1b[" + ";".join(codes) + "m")
        else:
            self.feed("\x1b[" + params + final)


def listing_text(data):
    end = data.find(b"\x1a")
    return data if end < 0 else data[:end]


def cells(data, clear_attr):
    data = listing_text(data)
    head = data[:4096]
    cr_only = b"\r" in head and b"\n" not in head
    pipes = len(PIPE.findall(head)) >= 2
    pcboard = PCBOARD.search(head) is not None
    term = Terminal()
    ended = True  # the last byte given ended a line
    i = 0
    while i < len(data):
        b = data[i]
        ended = b == 0x0A or (b == 0x0D and cr_only)
        m = CSI.match(data, i)
        if m:
            term.csi(m.group(1).decode(), m.group(2).decode())
            i = m.end()
            continue
        m = PCBOARD.match(data, i) if pcboard else None
        if m:
            term.feed(pcboard_sgr(int(m.group(1), 16), int(m.group(2), 16)))
            i = m.end()
            continue
        m = PIPE.match(data, i) if pipes else None
        if m:
            term.feed(pipe_sgr(int(m.group(1))))
            i = m.end()
            continue
        if b == 0x0A or (b == 0x0D and cr_only):
            term.feed("\r\n")
        elif b in (0x0B, 0x0C, 0x0E, 0x0F):
            pass
        elif b == 0x1B and data[i + 1:i + 2] in (b"D", b"E", b"M"):
            i += 1  # index, next line and reverse index move rows
        else:
            term.feed(text(bytes([b])))
        i += 1
    screen = term.screen
    last = screen.cursor.y + (0 if ended else 1)
    rows = []
    for y in range(max(last, 1)):
        row = []
        for x in range(COLUMNS):
            c = screen.buffer[y][x]
            if c.data == UNTOUCHED:
                row.append("%02X%02X" % (0x20, clear_attr))
                continue
            code = ord(c.data)
            ch = code - HIGH if code >= HIGH else code
            fg = VIEW_FG if c.fg == "default" else PC_COLOUR[c.fg] | (8 if c.bold else 0)
            bg = 0 if c.bg == "default" else PC_COLOUR[c.bg]
            if c.reverse:
                fg, bg = (fg & 8) | bg, fg & 7
            attr = bg << 4 | fg | (0x80 if c.strikethrough else 0)
            row.append("%02X%02X" % (ch, attr))
        rows.append("".join(row))
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    for row in cells(data, int(sys.argv[2], 16)):
        print(row)


if __name__ == "__main__":
    main()
