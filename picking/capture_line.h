// A captured listing drawn line by line into screen rows as the board's
// terminal drew it: characters at the line's column, BS, lone CR and TAB
// moving it, ANSI cursor moves, erase and colours (SGR) and PCBoard's @X
// colours acted on, every other control byte and escape sequence dropped.
// The interpreter takes one byte at a time, so a sequence may be split
// across the end of a row or across two reads of the file.
#pragma once
#include <stdint.h>

enum { capture_row_columns = 80 };

// What kind of listing it is, found once when it is opened.
struct capture_format {
    bool cr_line_ends;  // a CR alone ends a line (no LF in its first 4 KB)
    bool pcboard_codes;  // "@X" and two hex digits set the colour
};

// Everything the interpreter carries from byte to byte, row to row and
// page to page: the colour and a sequence not yet complete. A small value,
// copied to remember a place in the listing and put back to return to it.
struct capture_state {
    uint8_t attr;          // the colour of what is written next
    uint8_t column;        // 0-79 in the row; 80 once its last column is written
    uint8_t phase;         // plain text, or which kind of sequence is open
    uint8_t held;          // characters of a possible @X code held back (0-3)
    uint8_t drawn;         // of those, how many went out as text after a mismatch
    uint8_t held_text[4];  // "@", "X", the first hex digit, as they came
    uint8_t number;        // the CSI parameter being read, 255 at most
    uint8_t sgr_attr;      // the colour an SGR being read makes
};
static_assert(sizeof(capture_state) <= 16, "a place in the listing is remembered by copying the state");

// The list view's own colour, light green on black: the colour at the start
// of a listing, after R, and after SGR 0.
enum { capture_view_attr = 0x0A };
// The state at the start of a listing: its colour, nothing pending.
constexpr capture_state capture_start = {capture_view_attr, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0};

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
// Nothing is pending: a byte other than ESC and "@" changes nothing but
// the column.
bool capture_idle();
// Text held back (a possible @X code) that the next row must still show.
inline bool capture_holds_text() {
    return interpreter.capture.held != 0;
}
