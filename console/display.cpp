// Taking over the display: text mode check, video segment, whole-screen window.
#include "console/console.h"
#include "console/console_state.h"
#include "platform/bios_data.h"
#include "platform/pc.h"

console_state console;

static screen_rect whole_screen_rect = {1, 1, screen_width, fewest_screen_rows};
const screen_rect& whole_screen = whole_screen_rect;

int screen_rows() {
    return console.rows;
}

static void set_rows(int rows) {
    console.rows = rows;
    whole_screen_rect.bottom = rows;
}

// An EGA or later BIOS keeps the rows less one at 0040:0084; the BIOSes
// before it leave the byte at 0 and always show 25 rows. The programs'
// menus need 25 rows, and their screen buffers hold 50.
static int bios_rows() {
    int rows = bda_read8(bda_rows_minus_one) + 1;
    if (rows < fewest_screen_rows) return fewest_screen_rows;
    if (rows > most_screen_rows) return most_screen_rows;
    return rows;
}

static bool is_text_mode(int mode) {
    return (mode >= 0 && mode <= 3) || mode == 7;
}

void cursor_get(int* x, int* y) {
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor(console.cursor_page, &row, &col, &shape);
    *x = col + 1;
    *y = row - console.cursor_row_shift + 1;
}

void cursor_set(int x, int y) {
    bios_video_set_cursor(console.cursor_page, (uint8_t)(y - 1 + console.cursor_row_shift),
                          (uint8_t)(x - 1));
}

uint16_t cell_offset(int x, int y) {
    return (uint16_t)(console.screen_start + ((y - 1) * console.columns + (x - 1)) * 2);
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
    console.screen_start = 0;
    console.cursor_page = 0;
    console.cursor_row_shift = 0;
    set_rows(bios_rows());
    console.right = usable_columns();
    console.bottom = console.rows;
}

void console_use_screen(int rows, uint16_t start, uint8_t page, uint8_t row_shift) {
    console.screen_start = start;
    console.cursor_page = page;
    console.cursor_row_shift = row_shift;
    set_rows(rows);
    console.left = 1;
    console.top = 1;
    console.right = usable_columns();
    console.bottom = rows;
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
    bios_video_scroll_up(0, attr, 0, 0, (uint8_t)(console.rows - 1), screen_width - 1);
    bios_video_set_cursor(0, 0, 0);
}
