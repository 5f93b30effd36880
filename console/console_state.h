// The console layer's own state, one set per program.
#pragma once
#include <stdint.h>

struct console_state {
    int left, top, right, bottom;  // current window, absolute, 1-based, inclusive
    uint8_t attr;                  // current attribute
    uint8_t mode;                  // BIOS video mode the layer believes in
    uint8_t columns;               // screen width reported by the BIOS
    uint16_t video_segment;        // B000 in mode 7, B800 otherwise
    int rows;                      // the screen's height: 25 to 50, 2 to 50 under a pop-up
    uint16_t screen_start;         // byte offset of the screen's first cell in video memory
    uint8_t cursor_page;           // the display page whose cursor the console moves
    uint8_t cursor_row_shift;      // BIOS cursor row of screen row 1
};

extern console_state console;

enum { screen_width = 80 };

// The columns the display really has, 80 at most: in the 40-column modes
// a row of video memory is 40 cells long, and nothing may be written past
// the screen into the next page.
int usable_columns();

// The byte offset in video memory of the cell at column x, row y (1-based).
uint16_t cell_offset(int x, int y);

// Moves the current window's rows up by `lines` (0: all of them), blanks in
// the current attribute coming in at the bottom.
void scroll_window_up(int lines);

// The display cursor of the console's page, absolute and 1-based.
void cursor_get(int* x, int* y);
void cursor_set(int x, int y);

