// A captured listing drawn line by line into screen rows as the board's
// terminal drew it: characters at the line's column, BS, lone CR and TAB
// moving it, ANSI cursor moves within the row, erase and colours (SGR) as
// a terminal takes them, PCBoard's @X colours and pipe codes acted on,
// every other control byte and escape sequence dropped.
// The interpreter takes one byte at a time, so a sequence may be split
// across the end of a row or across two reads of the file.
#pragma once
#include <stdint.h>

enum { capture_row_columns = 80 };

// What kind of listing it is, found once when it is opened.
struct capture_format {
    bool cr_line_ends;   // a CR alone ends a line (no LF in its first 4 KB)
    bool pcboard_codes;  // "@X" and two hex digits set the colour
    bool pipe_codes;     // "|00"-"|15" set the foreground, "|16"-"|23" the
                         // background (two of them in its first 4 KB)
};

// Everything the interpreter carries from byte to byte, row to row and
// page to page: the colour and a sequence not yet complete. A small value,
// copied to remember a place in the listing and put back to return to it.
// The colour is kept as a terminal keeps it: the pen (the colours as set,
// in the PC attribute's fields) and the modes over it (intensity, reverse,
// the default foreground); attr is what they make together.
struct capture_state {
    uint8_t attr;          // the colour of what is written next
    uint8_t column;        // 0-79 in the row; 80 once its last column is written
    uint8_t phase;         // plain text, or which kind of sequence is open
    uint8_t held;          // characters of a possible @X or pipe code held back (0-3)
    uint8_t held_text[3];  // "@", "X", the first hex digit (or "|" and a digit), as they came
    uint8_t number;        // the CSI parameter being read, 255 at most
    uint8_t saved_column;  // where ESC[u goes back to: 0 at every line's start
    uint8_t pen;           // bits 0-2 foreground, 4-6 background, 7 blink, as set
    uint8_t modes;         // low nibble: the modes in force; high nibble: those
                           // an SGR being read makes (capture_mode_* below)
    uint8_t sgr_pen;       // the pen an SGR being read makes
};
static_assert(sizeof(capture_state) <= 12, "a page start (offset and state) stays 16 bytes");

enum capture_mode : uint8_t {
    capture_mode_bold = 0x01,        // SGR 1: colours 30-37 bright
    capture_mode_reverse = 0x02,     // SGR 7: foreground and background swapped
    capture_mode_default_fg = 0x04,  // SGR 0 or 39: the view's foreground
    capture_mode_parameters = 0x08,  // high nibble only: a ";" came in the CSI
};

// The list view's own colour, light green on black: the colour at the start
// of a listing, after R, and after SGR 0 (the default foreground on black).
enum { capture_view_attr = 0x0A };
// The state at the start of a listing: its colour, nothing pending.
constexpr capture_state capture_start = {capture_view_attr, 0, 0, 0, {0, 0, 0}, 0, 0, 0, capture_mode_default_fg, 0};

enum capture_result {
    capture_taken,     // the byte was used; give the next one
    capture_line_end,  // a line end was used, or the end of the listing met
    capture_row_full,  // the row is full: the byte begins the next row, give it again
};

// The interpreter's state in one place.
struct capture_interpreter {
    capture_state capture;  // carried from byte to byte, row to row, page to page
    capture_format format;  // the kind of the listing being read
    // The row being drawn: 80 cells, character then attribute, as save_rect
    // gives them and restore_rect takes them.
    uint8_t row[capture_row_columns * 2];
};
extern capture_interpreter interpreter;

// Everything at its start for a listing not yet opened: the colour a
// listing starts in, nothing pending, no kind found, the row empty.
void capture_start_listing();
// The state at the start of a listing: its colour, nothing pending.
void capture_reset();
// A new row: column 1. The colour and an open sequence carry on.
inline void capture_new_row() {
    interpreter.capture.column = 0;
}
// One byte of the listing, or -1 at its end, into the row. Nothing is
// written outside its 80 cells; at the end held text is drawn and the
// result is a line end.
capture_result capture_put(int byte);
// Plain text from p on into the row while nothing is pending: the bytes
// that only write a cell, as capture_put would take them one by one.
// Returns how many were taken: it stops at the first byte that is no such
// text, or when the row is full.
int capture_put_text(const uint8_t* p, int n);
// Nothing is pending: a byte other than ESC, "@" and "|" changes nothing
// but the column.
bool capture_idle();
// Text held back (a possible @X or pipe code) that the next row must still show.
inline bool capture_holds_text() {
    return interpreter.capture.held != 0;
}
