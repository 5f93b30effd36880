// The few video services only the pop-up needs, each on the display page
// that is shown.
#include "console/console.h"
#include "platform/pc.h"
#include "tagger/orblax.h"

void read_video_state() {
    uint8_t columns, page;
    orblax.display_mode = bios_video_get_mode(&columns, &page);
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
    init_console(orblax.display_mode);
    // 40-column screens become the 80-column mode of the same kind, which
    // shows page 0.
    if (orblax.display_mode == 0) set_text_mode(2);
    if (orblax.display_mode == 1) set_text_mode(3);
    if (orblax.display_mode <= 1) orblax.active_page = 0;
}
