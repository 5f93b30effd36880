// Taking over the display: text mode check, video segment, whole-screen window.
#include "console/console.h"
#include "console/console_state.h"
#include "platform/pc.h"

console_state console;

static bool is_text_mode(int mode) {
    return (mode >= 0 && mode <= 3) || mode == 7;
}

void cursor_get(int* x, int* y) {
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor(0, &row, &col, &shape);
    *x = col + 1;
    *y = row + 1;
}

void cursor_set(int x, int y) {
    bios_video_set_cursor(0, (uint8_t)(y - 1), (uint8_t)(x - 1));
}

int usable_columns() {
    if (console.columns == 0 || console.columns > screen_width) return screen_width;
    return console.columns;
}

void init_console(int mode) {
    if (!is_text_mode(mode)) bios_video_set_mode(3);
    uint8_t columns, page;
    console.mode = bios_video_get_mode(&columns, &page) & 0x7F;
    console.columns = columns;
    console.video_segment = console.mode == 7 ? 0xB000 : 0xB800;
    console.left = 1;
    console.top = 1;
    console.right = usable_columns();
    console.bottom = screen_height;
}

void set_text_mode(int mode) {
    bios_video_set_mode((uint8_t)mode);
    init_console(mode);
}

void console_start() {
    uint8_t columns, page;
    init_console(bios_video_get_mode(&columns, &page) & 0x7F);
    // The start-up attribute is the cell under the cursor, blink bit cleared.
    console.attr = (uint8_t)((bios_video_read_cell(0) >> 8) & 0x7F);
}

void clear_full_screen() {
    // Function 08h reads the cell under the cursor of page 0; its attribute
    // is used exactly as read, blink bit and all.
    uint8_t attr = (uint8_t)(bios_video_read_cell(0) >> 8);
    bios_video_scroll_up(0, attr, 0, 0, screen_height - 1, screen_width - 1);
    bios_video_set_cursor(0, 0, 0);
}
