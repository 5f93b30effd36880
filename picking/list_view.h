// The list view that Get-Pick and Put-Pick share: pages read straight from
// the open listing into the list window (rows 1-24 of 25), the help bar on
// the last row, and the key loop that moves the row cursor and tags rows.
#pragma once
#include <stdint.h>

#include "console/console.h"
#include "picking/capture_line.h"
#include "picking_files/path_entry.h"

struct text_file;

// The help bar stands on the screen's last row, the list window takes every
// row above it, and a page holds one line fewer than the window has rows:
// 23 lines on 25 rows, 41 on 43, 48 on 50.
inline int help_bar_row() { return screen_rows(); }
inline int list_window_rows() { return help_bar_row() - 1; }
inline int page_line_limit() { return help_bar_row() - 2; }
enum { most_page_lines = most_screen_rows - 2 };

enum {
    line_width = 80,
    get_pick_capture_columns = download_name_width,
    // A whole listing line: Put-Pick's entry gets the full path.
    put_pick_capture_columns = line_width,
};

// Which dialogue owns the view: it decides the end message and the colour
// of a page.
enum list_view_owner { get_pick_view, put_pick_view };

// One set of state serves both views.
extern list_view_owner list_owner;
extern text_file* listing_file;        // null when the listing could not be opened
extern int16_t page_line_count;        // lines shown on the current page, 0-23 on 25 rows
extern int16_t cursor_row;             // 1-24 of 25 while keys are taken, 0 between pages
// The capture interpreter's state `capture` (colour, a sequence not yet
// complete) is reset at the start of the listing and by R, and carried from
// page to page: a page shows again as it did from its start's file
// position and `capture` value. capture_row holds the row being drawn.
extern uint8_t list_key;               // the last byte taken from the keyboard
// A tag's captured cells go into the row buffer: no row is being drawn
// while a tag is taken, and a row is what a tag captures.
constexpr uint8_t* capture_buffer = capture_row;
static_assert((int)put_pick_capture_columns <= (int)capture_row_columns, "a tag captures at most one row");
extern char listing_name[128];         // the file name typed at Get-Pick's prompt,
                                       // Put-Pick's answers (put_pick.cpp)
// The view's one large buffer, used by one thing at a time: the screen
// under Put-Pick's description dialogue, the blocks of the listing that
// End and find read, or, outside the view, what the options menu covers.
extern uint8_t view_work_area[rect_cells(largest_screen) * 2];

// Puts every piece of the view's state to its starting value. tag_action is
// the owner's tag: it captures its columns of cursor_row and writes its
// entry; the key loop then starts again one row down.
void list_view_start(list_view_owner owner, void (*tag_action)());
// "===>> ", down arrow, blank, up arrow, then the key legend: 79 characters
// from column 1 of the help bar row so that the full-screen window does not
// scroll.
void draw_help_bar();

// Opens the listing for the view (carriage returns kept, the kind of its
// line ends found) and resets the capture interpreter. Get-Pick's listings
// are captures, their codes acted on; Put-Pick's holds DOS paths, where
// "@X" and hex digits are part of a name, so @X codes are off there.
void open_listing(const char* name);
// Shows the next page of listing_file, one listing line a row, each drawn
// by the capture interpreter. Returns; list_keys takes over.
void show_page();
// The next character of listing_file, -1 at its end (or when it is not open).
int next_listing_char();
// Reads one shown line from listing_file's position through the capture
// interpreter, exactly as show_page reads it, into capture_row without
// drawing it on the screen; false when the listing had ended (the row
// would hold the end message).
bool skip_shown_line();
// The listing's line end: CR for a listing of CR-only line ends, else LF.
char listing_line_end();
// Takes keys until ESC; ENTER, R and each tag come back into the loop.
// Returns when the user leaves the view; the owner then closes it.
void list_keys();

// The tag file: created anew whenever the key loop (re)starts, so that it
// is empty while a key is awaited; at most one handle is ever open.
void open_tag_file_anew();
// The first `columns` captured cells, every one whatever its bytes.
// False when the record did not go in whole, or the close failed.
bool write_tag_record(int columns);
bool close_tag_file();
void close_listing_file();

// Small text helpers: the system code has no C library.
int text_length(const char* s);
// Appends text to a field of `size` characters (size + 1 bytes); false,
// leaving the field as it was, when the result would not fit.
bool append_to_field(char* field, int size, const char* text);
