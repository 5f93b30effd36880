// The open listing of the list view and its state: the file, the page on
// the screen and the row cursor, read line by line through the capture
// interpreter. The page drawing, the scans and the key loop all read
// through here; nothing here calls up into them.
#pragma once
#include <stdint.h>

#include "console/console.h"
#include "picking/capture_line.h"

struct text_file;

// The help bar stands on the screen's last row, the list window takes every
// row above it, and a page holds one line fewer than the window has rows:
// 23 lines on 25 rows, 41 on 43, 48 on 50.
inline int help_bar_row() { return screen_rows(); }
inline int list_window_rows() { return help_bar_row() - 1; }
inline int page_line_limit() { return help_bar_row() - 2; }
enum { most_page_lines = most_screen_rows - 2 };

enum { line_width = 80 };

// Which dialogue owns the view: it decides the end message and the colour
// of a page.
enum list_view_owner { get_pick_view, put_pick_view };

// One set of state serves both views. The capture interpreter's state
// `capture` (colour, a sequence not yet complete) is reset at the start of
// the listing and by R, and carried from page to page: a page shows again
// as it did from its start's file position and `capture` value.
struct list_view_state {
    list_view_owner owner;
    text_file* listing_file;  // null when the listing could not be opened
    int16_t page_line_count;  // lines shown on the current page, 0-23 on 25 rows
    int16_t cursor_row;       // 1-24 of 25 while keys are taken, 0 between pages
    char listing_name[128];   // the file name typed at Get-Pick's prompt,
                              // Put-Pick's answers (put_pick.cpp)
    uint8_t* work_area;       // view_work_area_bytes, the owner's (listing_reader_start)
    // What the scans have learnt of the open listing: no 0x1A lies in
    // front of text_known (the text reaches at least that far), and where
    // text_ends_there, the text ends at it.
    int32_t text_known;
    bool text_ends_there;
    // No byte that can change the interpreter's state (ESC, and "@" or "|"
    // where the listing's codes are on) lies in front of plain_to.
    int32_t plain_to;
};
extern list_view_state view;

// The size of the view's one large buffer, used by one thing at a time:
// the screen under Put-Pick's description dialogue, or the blocks of the
// listing that End and find read. Its owner hands it over at the start of
// each pick and may use it for its own ends between picks.
enum { view_work_area_bytes = rect_cells(largest_screen) * 2 };

// The view's state and the capture interpreter's at their starting values
// for a listing the owner opens next. A run that ended inside the view (a
// test's idle stop) leaves a handle that belongs to a machine that no
// longer exists: it is forgotten, not closed.
void listing_reader_start(list_view_owner owner, uint8_t* work_area);

// Opens the listing for the view (carriage returns kept, the kind of its
// line ends and of its codes found in its first 4 KB) and resets the
// capture interpreter. Get-Pick's listings are captures, their codes acted
// on; Put-Pick's holds DOS paths, where "@X1F" or "|15" is part of a name,
// so @X and pipe codes are off there.
void open_listing(const char* name);
// Back to the listing's first byte and the interpreter's starting state.
void rewind_listing_file();
void close_listing_file();
// The next character of listing_file, -1 at its end (or when it is not open).
int next_listing_char();
// Reads one listing line through the capture interpreter into interpreter.row,
// starting with the byte in hand. Returns false when the end of the listing
// was met.
bool read_row(int c);
// Reads one shown line from listing_file's position through the capture
// interpreter, exactly as show_page reads it, into interpreter.row without
// drawing it on the screen; false when the listing had ended (the row
// would hold the end message).
bool skip_shown_line();
// The listing's line end: CR for a listing of CR-only line ends, else LF.
char listing_line_end();
// The first byte c from `from` to end, or end (memchr: repne scasb on DOS).
const uint8_t* next_byte(const uint8_t* from, const uint8_t* end, uint8_t c);
// The first byte from p to end that can change the interpreter's state
// (ESC, and "@" or "|" where the listing's codes are on), or end.
const uint8_t* next_code_byte(const uint8_t* p, const uint8_t* end);

// Small text helpers: the system code has no C library.
int text_length(const char* s);
// Appends text to a field of `size` characters (size + 1 bytes); false,
// leaving the field as it was, when the result would not fit.
bool append_to_field(char* field, int size, const char* text);
