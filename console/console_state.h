// The console layer's own state, one set per program.
#pragma once
#include <stdint.h>

struct console_state {
    int left, top, right, bottom;  // current window, absolute, 1-based, inclusive
    uint8_t attr;                  // current attribute
    uint8_t mode;                  // BIOS video mode the layer believes in
    uint8_t columns;               // screen width reported by the BIOS
    uint16_t video_segment;        // B000 in mode 7, B800 otherwise
};

extern console_state console;

enum { screen_width = 80, screen_height = 25 };

// The columns the display really has, 80 at most: in the 40-column modes
// a row of video memory is 40 cells long, and nothing may be written past
// the screen into the next page.
int usable_columns();

// The display cursor on page 0, absolute and 1-based.
void cursor_get(int* x, int* y);
void cursor_set(int x, int y);

