// ORBLAX's static state, all of it in the resident image.
#include "tagger/orblax.h"

int16_t tag_row;
uint16_t popup_key;
uint8_t screen_save_25_rows[80 * 25 * 2];
uint8_t* screen_save;
uint8_t help_row_save[80 * 2];
uint8_t tag_cells[26];
int tag_stream = -1;
uint16_t display_mode;
uint16_t active_page;
int screen_row_count;
uint16_t saved_cursor_position;
uint16_t saved_cursor_shape;

// 79 characters, so that printing it on the last row does not scroll the
// screen.
const char help_bar[help_bar_length + 1] =
    "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  "
    "\x19\x18"
    "  <<==";

void orblax_reset_state() {
    tag_row = 0;
    popup_key = 0;
    for (unsigned i = 0; i < sizeof screen_save_25_rows; ++i) screen_save_25_rows[i] = 0;
    screen_save = nullptr;
    for (unsigned i = 0; i < sizeof help_row_save; ++i) help_row_save[i] = 0;
    for (unsigned i = 0; i < sizeof tag_cells; ++i) tag_cells[i] = 0;
    tag_stream = -1;
    display_mode = 0;
    active_page = 0;
    screen_row_count = 0;
    saved_cursor_position = 0;
    saved_cursor_shape = 0;
}
