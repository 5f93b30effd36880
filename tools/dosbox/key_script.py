"""Key scripts of the DOSBox rig: the text form people write and the
compiled form (KEYS.BIN) that the DOS-side key feeder and the simulated-PC
runner both carry out. The operation codes are those of
keyfeed/script_ops.h.

Text form, one step a line; '#' starts a comment, blank lines are skipped:

    key 0x1C0D        a 16-bit BIOS key code (scan code high, character low)
    key enter         a named key (see KEY_NAMES; also alt-x, ctrl-x, f1-f10)
    key x             the key of one character
    text Hello, you   each character as its key, after the one blank
    line dir *.*      like text, then Enter
    capture NAME      the screen and cursor at this point, named NAME
    idle N            let N waits for a key pass with no key
    ticks N           let N timer ticks (1/18.2 s) pass
    shift 0x0A        store the BIOS shift-flag byte (0040:0017)
    mask NAME X Y LEN ignore LEN cells from column X, row Y (1-based) in
                      capture NAME when comparing ('*': every capture)

Every step is taken at a moment when the program checks for a key, or
waits for one, with the BIOS buffer empty: captures, ticks and shift run
at once and the feeder goes on to the next step; a key (or one wait of an
idle count) uses the moment up. When the steps run out, the next such
moment stops the run ("stopped").
"""

import re

OP_END, OP_KEY, OP_CAPTURE, OP_IDLE, OP_TICKS, OP_SHIFT, OP_STAMP, OP_READS_ONLY = range(8)

# US keyboard: character -> scan code.
_UNSHIFTED = "1234567890-="
_ROWS = [
    ("qwertyuiop[]", 0x10),
    ("asdfghjkl;'`", 0x1E),
    ("\\zxcvbnm,./", 0x2B),
]
_SHIFTED = {
    "!": 0x02, "@": 0x03, "#": 0x04, "$": 0x05, "%": 0x06, "^": 0x07,
    "&": 0x08, "*": 0x09, "(": 0x0A, ")": 0x0B, "_": 0x0C, "+": 0x0D,
    "{": 0x1A, "}": 0x1B, ":": 0x27, '"': 0x28, "~": 0x29, "|": 0x2B,
    "<": 0x33, ">": 0x34, "?": 0x35,
}


def _scan_of(ch):
    if ch in _UNSHIFTED:
        return 0x02 + _UNSHIFTED.index(ch)
    lower = ch.lower()
    for row, first in _ROWS:
        if lower in row:
            return first + row.index(lower)
    if ch in _SHIFTED:
        return _SHIFTED[ch]
    if ch == " ":
        return 0x39
    return None


def char_key(ch):
    """The BIOS key code that typing ch gives."""
    scan = _scan_of(ch)
    if scan is None or ord(ch) > 0x7E:
        raise ValueError("no key types %r" % ch)
    return scan << 8 | ord(ch)


KEY_NAMES = {
    "enter": 0x1C0D, "esc": 0x011B, "space": 0x3920, "backspace": 0x0E08,
    "tab": 0x0F09, "up": 0x4800, "down": 0x5000, "left": 0x4B00,
    "right": 0x4D00, "home": 0x4700, "end": 0x4F00, "pgup": 0x4900,
    "pgdn": 0x5100, "ins": 0x5200, "del": 0x5300,
    "ctrl-break": 0x0000,
}
for _n in range(1, 11):
    KEY_NAMES["f%d" % _n] = (0x3A + _n) << 8
for _c in "abcdefghijklmnopqrstuvwxyz":
    KEY_NAMES["alt-" + _c] = _scan_of(_c) << 8
    KEY_NAMES["ctrl-" + _c] = _scan_of(_c) << 8 | (ord(_c) - ord("a") + 1)


class Script:
    def __init__(self):
        self.code = bytearray()
        self.captures = []          # names, in capture-number order
        self.masks = []             # (capture name or '*', x, y, length)


def _number(text, what, line_no, limit):
    try:
        value = int(text, 0)
    except ValueError:
        raise ValueError("line %d: %s %r is not a number" % (line_no, what, text))
    if not 0 <= value <= limit:
        raise ValueError("line %d: %s %d out of range" % (line_no, what, value))
    return value


def _key(script, code):
    script.code += bytes([OP_KEY, code & 0xFF, code >> 8])


def compile_script(text):
    """Parses the text form; returns a Script or raises ValueError."""
    script = Script()
    for line_no, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip("\r\n")
        word, _, rest = line.lstrip().partition(" ")
        if word in ("text", "line"):
            for ch in rest:
                _key(script, char_key(ch))
            if word == "line":
                _key(script, KEY_NAMES["enter"])
            continue
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        word, args = parts[0], parts[1:]
        if word == "key":
            if len(args) != 1:
                raise ValueError("line %d: key takes one code or name" % line_no)
            name = args[0].lower()
            if name in KEY_NAMES:
                code = KEY_NAMES[name]
            elif len(args[0]) == 1:
                code = char_key(args[0])
            else:
                code = _number(args[0], "key", line_no, 0xFFFF)
            _key(script, code)
        elif word == "capture":
            if len(args) != 1 or not re.fullmatch(r"[A-Za-z0-9_.-]+", args[0]):
                raise ValueError("line %d: capture takes one name" % line_no)
            if args[0] in script.captures:
                raise ValueError("line %d: capture %s twice" % (line_no, args[0]))
            if len(script.captures) == 100:
                raise ValueError("line %d: more than 100 captures" % line_no)
            script.code += bytes([OP_CAPTURE, len(script.captures)])
            script.captures.append(args[0])
        elif word in ("idle", "ticks"):
            if len(args) != 1:
                raise ValueError("line %d: %s takes a count" % (line_no, word))
            n = _number(args[0], word, line_no, 0xFFFF)
            script.code += bytes([OP_IDLE if word == "idle" else OP_TICKS, n & 0xFF, n >> 8])
        elif word == "shift":
            if len(args) != 1:
                raise ValueError("line %d: shift takes a flag byte" % line_no)
            script.code += bytes([OP_SHIFT, _number(args[0], "shift", line_no, 0xFF)])
        elif word in ("stamp", "reads_only"):
            if args:
                raise ValueError("line %d: %s takes nothing" % (line_no, word))
            script.code.append(OP_STAMP if word == "stamp" else OP_READS_ONLY)
        elif word == "mask":
            if len(args) != 4:
                raise ValueError("line %d: mask NAME X Y LENGTH" % line_no)
            x = _number(args[1], "column", line_no, 80)
            y = _number(args[2], "row", line_no, 25)
            n = _number(args[3], "length", line_no, 2000)
            if x < 1 or y < 1:
                raise ValueError("line %d: mask positions count from 1" % line_no)
            script.masks.append((args[0], x, y, n))
        else:
            raise ValueError("line %d: unknown step %r" % (line_no, word))
    for name, *_ in script.masks:
        if name != "*" and name not in script.captures:
            raise ValueError("mask for capture %s, which the script never takes" % name)
    script.code.append(OP_END)
    if len(script.code) > 12 * 1024:
        raise ValueError("script too long for the key feeder (12 KB compiled)")
    return script
