// The few video services only the pop-up needs, each on the display page
// that is shown.
#include "console/console.h"
#include "platform/pc.h"
#include "tagger/orblax.h"

void read_video_state() {
    uint8_t columns, page;
    // A VGA BIOS reports bit 7 of 0040:0087 (the last mode set kept video
    // memory) in bit 7 of the mode: the mode is the same one.
    orblax.display_mode = bios_video_get_mode(&columns, &page) & 0x7F;
    orblax.active_page = page;
}

void save_cursor() {
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor((uint8_t)orblax.active_page, &row, &col, &shape);
    orblax.saved_cursor_position = (uint16_t)(row << 8 | col);
    // The shape goes back as the BIOS reported it, also in mode 7: a
    // monochrome program's 0607h is its own choice.
    orblax.saved_cursor_shape = shape;
}

void restore_cursor() {
    bios_video_set_cursor((uint8_t)orblax.active_page, (uint8_t)(orblax.saved_cursor_position >> 8),
                          (uint8_t)orblax.saved_cursor_position);
    bios_video_set_cursor_shape(orblax.saved_cursor_shape);
}

void prepare_video() {
    // No mode is ever set: a screen that is not 80 columns wide is refused
    // as it is (find_shown_screen), never switched and lost.
    init_console(orblax.display_mode);
}
