// The capture interpreter: a small terminal for one row at a time. A byte
// either moves the column, writes a cell, changes the colour or belongs to
// a sequence; no byte is ever shown as a code. Written for size: it is part
// of what KELVOR keeps in memory while BIMODEM runs.
#include "picking/capture_line.h"

#include <stddef.h>

// The system code has no C library: the DOS platform provides memchr over
// repne scasb.
extern "C" void* memchr(const void* s, int c, size_t n);

capture_interpreter interpreter;

namespace {

enum phase_kind : uint8_t {
    plain,
    escape,            // after ESC: intermediates 20h-2Fh, then a final byte
    control_sequence,  // after ESC [: parameters 20h-3Fh, a final 40h-7Eh
    pcboard_code,      // "@", "@X" or "@X" and one hex digit held
    pipe_code,         // "|" or "|" and one digit held
    held_text,         // held characters that turned out to be text
};

// ANSI's colour order (black, red, green, yellow, blue, magenta, cyan,
// white) as the PC attribute's colour numbers.
const uint8_t ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum {
    last_column = capture_row_columns - 1,
    blank = ' ',
    no_digit = 0xFF,
    foreground_bits = 0x0F,
    colour_bits = 0x07,
    intensity_bit = 0x08,
    background_bits = 0x70,
    blink_bit = 0x80,
    pipe_backgrounds = 16,  // |16-|23: backgrounds 0-7
    pipe_codes_end = 24,
};

// The attribute the pen and the modes make, as a terminal shows them on a
// PC: the default foreground is the view's light green whatever the
// intensity; SGR 1 (or 90-97) brightens colours 30-37; reverse swaps the two colour
// fields and leaves the intensity and blink bits where they are.
uint8_t attr_of(uint8_t pen, uint8_t modes) {
    uint8_t a = pen;
    if (modes & capture_mode_default_fg) a = (uint8_t)((a & ~colour_bits) | capture_view_attr);
    else if (modes & capture_mode_bold) a |= intensity_bit;
    if (modes & capture_mode_reverse)
        a = (uint8_t)((a & (blink_bit | intensity_bit)) | (a & colour_bits) << 4 | (a >> 4 & colour_bits));
    return a;
}

// A colour number with the intensity bit (@X, pipe codes) is the colour
// with SGR 1 on: what turns the intensity off turns it off there too.
void set_colour(uint8_t pen, uint8_t modes) {
    if (pen & intensity_bit) modes |= capture_mode_bold;
    pen &= (uint8_t)~intensity_bit;
    interpreter.capture.pen = pen;
    interpreter.capture.modes = modes;
    interpreter.capture.attr = attr_of(pen, modes);
}

void put_cell(uint8_t column, uint8_t c) {
    uint8_t* cell = interpreter.row + column * 2;
    cell[0] = c;
    cell[1] = interpreter.capture.attr;
}

bool draw(uint8_t c) {
    if (interpreter.capture.column > last_column) return false;
    put_cell(interpreter.capture.column++, c);
    return true;
}

// The cursor's column: after the last column is written it stands on it
// (a terminal's pending wrap), and a move counts from there.
uint8_t cursor_column() {
    uint8_t column = interpreter.capture.column;
    return column > last_column ? (uint8_t)last_column : column;
}

// Moves stop at the first and the last column, as a terminal's cursor does.
void move_to(int column) {
    interpreter.capture.column = (uint8_t)(column < 0 ? 0 : column < last_column ? column : last_column);
}

// One copy for both digits of an @X code.
__attribute__((noinline)) uint8_t hex_value(uint8_t c) {
    c = (uint8_t)(c - '0');
    if (c < 10) return c;
    c = (uint8_t)((c | 0x20) - ('a' - '0'));
    return c < 6 ? (uint8_t)(c + 10) : (uint8_t)no_digit;
}

// A parameter ends at ";" or at the final byte. SGR's effect is worked out
// on a copy of the pen and the modes as the parameters come, and taken
// only if the final byte is "m".
void end_parameter() {
    uint8_t n = interpreter.capture.number;
    uint8_t pen = interpreter.capture.sgr_pen;
    uint8_t modes = interpreter.capture.modes >> 4;
    uint8_t colour = (uint8_t)(n % 10);
    if (n == 0) {
        pen = 0;
        modes = (uint8_t)((modes & capture_mode_parameters) | capture_mode_default_fg);
    } else if (n == 1 || n == 22) {
        modes = (uint8_t)(n == 1 ? modes | capture_mode_bold : modes & ~capture_mode_bold);
    } else if (n == 5 || n == 25) {
        pen = (uint8_t)(n == 5 ? pen | blink_bit : pen & ~blink_bit);
    } else if (n == 7 || n == 27) {
        modes = (uint8_t)(n == 7 ? modes | capture_mode_reverse : modes & ~capture_mode_reverse);
    } else if (n == 39) {
        modes |= capture_mode_default_fg;
    } else if (n == 49) {
        pen &= (uint8_t)~background_bits;
    } else if (colour < 8 && (n / 10 == 3 || n / 10 == 9)) {
        // 30-37; 90-97 are the same colours with the intensity on, as SGR 1
        // puts it on (and SGR 22 takes it off again).
        pen = (uint8_t)((pen & ~foreground_bits) | ansi_colour[colour]);
        modes &= (uint8_t)~capture_mode_default_fg;
        if (n >= 90) modes |= capture_mode_bold;
    } else if (colour < 8 && n / 10 == 4) {
        pen = (uint8_t)((pen & ~background_bits) | ansi_colour[colour] << 4);
    }
    interpreter.capture.sgr_pen = pen;
    interpreter.capture.modes = (uint8_t)((interpreter.capture.modes & 0x0F) | modes << 4);
    interpreter.capture.number = 0;
}

// The byte after a held "@", "@X" or "@X" and a digit, or after "|" or "|"
// and a digit: false when the held characters are no code after all.
bool code_byte(uint8_t c) {
    uint8_t held = interpreter.capture.held;
    uint8_t value = hex_value(c);
    uint8_t pen = interpreter.capture.pen;
    if (interpreter.capture.phase == pipe_code) {
        if (value > 9) return false;
        if (held == 1) {
            if (value > 2) return false;
            interpreter.capture.held_text[held] = c;
            interpreter.capture.held = 2;
            return true;
        }
        value = (uint8_t)((interpreter.capture.held_text[1] - '0') * 10 + value);
        if (value >= pipe_codes_end) return false;
        // A foreground is the whole colour number, intensity included.
        if (value < pipe_backgrounds) set_colour((uint8_t)((pen & ~foreground_bits) | value),
                                                 (uint8_t)(interpreter.capture.modes & capture_mode_reverse));
        else set_colour((uint8_t)((pen & ~background_bits) | (value - pipe_backgrounds) << 4),
                        interpreter.capture.modes);
    } else {
        if (held == 1 ? c != 'X' : value == no_digit) return false;
        if (held < 3) {
            interpreter.capture.held_text[held] = c;
            interpreter.capture.held = (uint8_t)(held + 1);
            return true;
        }
        // Background then foreground: the PC attribute byte itself.
        set_colour((uint8_t)(hex_value(interpreter.capture.held_text[2]) << 4 | value), 0);
    }
    interpreter.capture.phase = plain;
    interpreter.capture.held = 0;
    return true;
}

void clear_cells(uint8_t from, uint8_t to) {
    for (uint8_t x = from; x <= to; ++x) put_cell(x, blank);
}

// The final byte of a CSI: m (SGR), C and D (n columns right and left),
// G, H and f (to a column; the row is not ours to move: one listing line
// stays one row), s and u (save and restore the column) and K (clear to
// the end of the row, from its start, or all of it) act; every other one
// is dropped.
void final_byte(uint8_t c) {
    uint8_t last = interpreter.capture.number;
    uint8_t n = last ? last : 1;
    end_parameter();
    uint8_t column = interpreter.capture.column;
    uint8_t sgr_modes = interpreter.capture.modes >> 4;
    uint8_t at = cursor_column();
    if (c == 'm') set_colour(interpreter.capture.sgr_pen, sgr_modes & ~capture_mode_parameters);
    if (c == 'C') move_to(column + n);
    if (c == 'D') move_to(at - n);
    if (c == 'G') move_to(n - 1);
    // ESC[r;cH: the column is the parameter after the ";", 1 without one.
    if (c == 'H' || c == 'f') move_to((sgr_modes & capture_mode_parameters) ? n - 1 : 0);
    if (c == 's') interpreter.capture.saved_column = at;
    if (c == 'u') interpreter.capture.column = interpreter.capture.saved_column;
    if (c == 'K' && last == 0) clear_cells(column, last_column);
    if (c == 'K' && last == 1) clear_cells(0, at);
    if (c == 'K' && last == 2) clear_cells(0, last_column);
}

// "@" where @X codes act, "|" where pipe codes do: held until the bytes
// after it tell whether it begins a code.
bool begins_code(uint8_t c) {
    uint8_t phase = c == '@' && interpreter.format.pcboard_codes ? pcboard_code
                    : c == '|' && interpreter.format.pipe_codes  ? pipe_code
                                                                 : plain;
    if (phase == plain) return false;
    interpreter.capture.phase = phase;
    interpreter.capture.held_text[0] = c;
    interpreter.capture.held = 1;
    return true;
}

// A saved column belongs to its line: a terminal's ESC[u on a later line
// would go back to another row, which a line of its own row cannot show.
// Every line then starts with the same saved column, column 1.
capture_result line_end() {
    interpreter.capture.saved_column = 0;
    return capture_line_end;
}

const uint8_t* next_byte(const uint8_t* from, const uint8_t* end, uint8_t c) {
    const uint8_t* p = from < end ? (const uint8_t*)memchr(from, c, (size_t)(end - from)) : 0;
    return p ? p : end;
}

}  // namespace

void capture_start_listing() {
    interpreter = {};
    capture_reset();
}

void capture_reset() {
    interpreter.capture = capture_start;
}

// Cells written a character and its attribute at once.
typedef uint16_t __attribute__((may_alias, aligned(1))) cell_word;

// "@" and "|" where they begin codes bound the text with memchr (repne
// scasb), so that the loop looks for control bytes only.
int capture_put_text(const uint8_t* p, int n) {
    if (interpreter.capture.phase != plain) return 0;
    uint8_t column = interpreter.capture.column;
    int room = capture_row_columns - column;
    const uint8_t* end = p + (n < room ? n : room);
    if (interpreter.format.pcboard_codes) end = next_byte(p, end, '@');
    if (interpreter.format.pipe_codes) end = next_byte(p, end, '|');
    uint16_t attr = (uint16_t)(interpreter.capture.attr << 8);
    cell_word* cell = (cell_word*)(interpreter.row + column * 2);
    const uint8_t* q = p;
    for (; q < end; ++q) {
        uint8_t c = *q;
        if (c < 0x20 || c == 0x7F) break;
        *cell++ = (uint16_t)(attr | c);
    }
    int taken = (int)(q - p);
    interpreter.capture.column = (uint8_t)(column + taken);
    return taken;
}

bool capture_idle() {
    return interpreter.capture.phase == plain;
}

capture_result capture_put(int byte) {
    uint8_t c = (uint8_t)byte;
    uint8_t phase = interpreter.capture.phase;
    if (phase == pcboard_code || phase == pipe_code) {
        if (byte >= 0 && code_byte(c)) return capture_taken;
        // Not a code after all: what was held is text, shown before byte.
        interpreter.capture.phase = held_text;
    }
    if (interpreter.capture.phase == held_text) {
        // Drawn one at a time from the front: a row may fill in between.
        while (interpreter.capture.held) {
            if (!draw(interpreter.capture.held_text[0])) return capture_row_full;
            interpreter.capture.held_text[0] = interpreter.capture.held_text[1];
            interpreter.capture.held_text[1] = interpreter.capture.held_text[2];
            --interpreter.capture.held;
        }
        interpreter.capture.phase = plain;
    }
    if (byte < 0) return line_end();
    if (c < 0x20 || c == 0x7F) {
        // BS, TAB, LF, CR and ESC act, also inside a sequence, which then
        // goes on (an ESC starts a new one); every other control byte (BEL,
        // FF, NUL, DEL...) is dropped.
        if (c == 8) move_to(cursor_column() - 1);
        if (c == 9) move_to((interpreter.capture.column | 7) + 1);
        if (c == 10 || (c == 13 && interpreter.format.cr_line_ends)) return line_end();
        if (c == 13) interpreter.capture.column = 0;
        if (c == 27) interpreter.capture.phase = escape;
        return capture_taken;
    }
    phase = interpreter.capture.phase;
    if (phase == escape || phase == control_sequence) {
        // A byte from 80h up ends a sequence as its final byte does, and
        // goes with it.
        if (phase == escape) {
            if (c == '[') {
                interpreter.capture.phase = control_sequence;
                interpreter.capture.number = 0;
                interpreter.capture.sgr_pen = interpreter.capture.pen;
                interpreter.capture.modes = (uint8_t)((interpreter.capture.modes & 0x0F) * 0x11);
            } else if (c >= 0x30) {
                interpreter.capture.phase = plain;  // the final byte, dropped with its ESC
            }
            return capture_taken;
        } else if (c < 0x40) {
            // Parameters; a private marker or intermediate byte is passed over.
            uint8_t digit = (uint8_t)(c - '0');
            if (digit < 10) {
                uint8_t n = interpreter.capture.number;
                interpreter.capture.number = n < 25 ? (uint8_t)(n * 10 + digit) : 255;
            } else if (c == ';') {
                end_parameter();
                interpreter.capture.modes |= capture_mode_parameters << 4;
            }
            return capture_taken;
        } else {
            interpreter.capture.phase = plain;
            final_byte(c);
            return capture_taken;
        }
    }
    if (begins_code(c)) return capture_taken;
    return draw(c) ? capture_taken : capture_row_full;
}
