// The capture interpreter: a small terminal for one row at a time. A byte
// either moves the column, writes a cell, changes the colour or belongs to
// a sequence; no byte is ever shown as a code. Written for size: it is part
// of what KELVOR keeps in memory while BIMODEM runs.
#include "picking/capture_line.h"

capture_interpreter interpreter;

namespace {

enum phase_kind : uint8_t {
    plain,
    escape,            // after ESC: intermediates 20h-2Fh, then a final byte
    control_sequence,  // after ESC [: parameters 20h-3Fh, a final 40h-7Eh
    pcboard_code,      // "@", "@X" or "@X" and one hex digit held
    held_text,         // held characters that turned out to be text
};

// SGR parameters on the PC attribute: bits 0-2 foreground, 3 bright,
// 4-6 background, 7 blink. A colour parameter puts ANSI's colour order
// (black, red, green, yellow, blue, magenta, cyan, white) into its field;
// 7 (reverse) swaps the two colours.
struct sgr_rule {
    uint8_t first, count;
    uint8_t keep;   // the bits of the attribute that stay
    uint8_t set;    // the bits then set
    uint8_t shift;  // where the colour goes
};

const sgr_rule sgr_rules[] = {
    {0, 1, 0x00, capture_view_attr, 0},
    {1, 1, 0xFF, 0x08, 0},
    {5, 1, 0xFF, 0x80, 0},
    {30, 8, 0xF8, 0x00, 0},
    {40, 8, 0x8F, 0x00, 4},
};

// ansi_colour[0] is 0: a rule of one code adds no colour.
const uint8_t ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum { last_column = capture_row_columns - 1, blank = ' ', no_digit = 0xFF };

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
// as the parameters come and taken only if the final byte is "m".
void end_parameter() {
    uint8_t n = interpreter.capture.number;
    uint8_t a = interpreter.capture.sgr_attr;
    if (n == 7) a = (uint8_t)((a & 0x88) | (a & 0x07) << 4 | (a >> 4 & 0x07));
    for (const sgr_rule& r : sgr_rules) {
        uint8_t i = (uint8_t)(n - r.first);
        if (i < r.count) a = (uint8_t)((a & r.keep) | r.set | ansi_colour[i] << r.shift);
    }
    interpreter.capture.sgr_attr = a;
    interpreter.capture.number = 0;
}

// The byte after "@", "@X" or "@X" and a digit: false when the held
// characters are no code after all.
bool pcboard_byte(uint8_t c) {
    uint8_t value = hex_value(c);
    uint8_t held = interpreter.capture.held;
    if (held == 1 ? c != 'X' : value == no_digit) return false;
    interpreter.capture.held_text[held] = c;
    if (++interpreter.capture.held == 4) {
        // Background then foreground: the PC attribute byte itself.
        interpreter.capture.attr = (uint8_t)(hex_value(interpreter.capture.held_text[2]) << 4 | value);
        interpreter.capture.phase = plain;
        interpreter.capture.held = 0;
    }
    return true;
}

// The final byte of a CSI: m (SGR), C and D (n columns right and left) and
// K (clear from the column to the end of the row) act, on the last
// parameter; every other one is dropped.
void final_byte(uint8_t c) {
    uint8_t last = interpreter.capture.number;
    uint8_t n = last ? last : 1;
    end_parameter();
    if (c == 'm') interpreter.capture.attr = interpreter.capture.sgr_attr;
    if (c == 'C') move_to(interpreter.capture.column + n);
    if (c == 'D') move_to(interpreter.capture.column - n);
    if (c == 'K' && last == 0)
        for (uint8_t x = interpreter.capture.column; x <= last_column; ++x) put_cell(x, blank);
}

}  // namespace

void capture_start_listing() {
    interpreter = {};
    capture_reset();
}

void capture_reset() {
    interpreter.capture = capture_start;
}

bool capture_idle() {
    return interpreter.capture.phase == plain;
}

capture_result capture_put(int byte) {
    uint8_t c = (uint8_t)byte;
    if (interpreter.capture.phase == pcboard_code) {
        if (byte >= 0 && pcboard_byte(c)) return capture_taken;
        // Not a code after all: what was held is text, shown before byte.
        interpreter.capture.phase = held_text;
    }
    if (interpreter.capture.phase == held_text) {
        for (; interpreter.capture.drawn < interpreter.capture.held; ++interpreter.capture.drawn)
            if (!draw(interpreter.capture.held_text[interpreter.capture.drawn])) return capture_row_full;
        interpreter.capture.phase = plain;
        interpreter.capture.held = interpreter.capture.drawn = 0;
    }
    if (byte < 0) return capture_line_end;
    if (c < 0x20 || c == 0x7F) {
        // BS, TAB, LF, CR and ESC act, also inside a sequence, which then
        // goes on (an ESC starts a new one); every other control byte (BEL,
        // FF, NUL, DEL...) is dropped.
        if (c == 8) move_to(interpreter.capture.column - 1);
        if (c == 9) move_to((interpreter.capture.column | 7) + 1);
        if (c == 10 || (c == 13 && interpreter.format.cr_line_ends)) return capture_line_end;
        if (c == 13) interpreter.capture.column = 0;
        if (c == 27) interpreter.capture.phase = escape;
        return capture_taken;
    }
    uint8_t phase = interpreter.capture.phase;
    if (phase == escape || phase == control_sequence) {
        if (c >= 0x80) {
            // No part of a sequence: the sequence ends, the byte is shown.
            interpreter.capture.phase = plain;
        } else if (phase == escape) {
            if (c == '[') {
                interpreter.capture.phase = control_sequence;
                interpreter.capture.number = 0;
                interpreter.capture.sgr_attr = interpreter.capture.attr;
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
            }
            return capture_taken;
        } else {
            interpreter.capture.phase = plain;
            final_byte(c);
            return capture_taken;
        }
    }
    if (c == '@' && interpreter.format.pcboard_codes) {
        interpreter.capture.phase = pcboard_code;
        interpreter.capture.held_text[0] = c;
        interpreter.capture.held = 1;
        return capture_taken;
    }
    return draw(c) ? capture_taken : capture_row_full;
}
