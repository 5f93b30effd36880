// The current window, cursor addressing and colours.
#include "console/console.h"
#include "console/console_state.h"
#include "platform/pc.h"

// Keeps the current window and text attribute in the shared console state, which the output
// routines read to wrap, scroll and colour. Window bounds are absolute, while goto_xy, where_x and
// where_y convert to and from positions relative to the window. A rectangle that does not fit the
// screen changes neither window nor cursor.
void set_window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > usable_columns() || bottom > console.rows) return;
    if (left > right || top > bottom) return;
    console.left = left;
    console.top = top;
    console.right = right;
    console.bottom = bottom;
    cursor_set(left, top);
}

void scroll_window_up(int lines) {
    if (console.cursor_row_shift == 0) {
        // BIOS rows and columns count from 0, and a line count of 0 blanks the whole window.
        bios_video_scroll_up((uint8_t)lines, console.attr, (uint8_t)(console.top - 1),
                             (uint8_t)(console.left - 1), (uint8_t)(console.bottom - 1),
                             (uint8_t)(console.right - 1));
        return;
    }
    // The BIOS scrolls the rows of the page where it believes the screen
    // starts; a screen that the display shows further on is moved here.
    int height = console.bottom - console.top + 1;
    if (lines == 0 || lines > height) lines = height;
    uint16_t blank = (uint16_t)(console.attr << 8 | ' ');
    // Going from the top down reads each source row before it is overwritten. When lines equals
    // the height, every source lies below the window, so all rows turn blank.
    for (int y = console.top; y <= console.bottom; ++y)
        for (int x = console.left; x <= console.right; ++x) {
            int from = y + lines;
            uint16_t cell =
                from <= console.bottom ? far_read16(console.video_segment, cell_offset(x, from)) : blank;
            far_write16(console.video_segment, cell_offset(x, y), cell);
        }
}

void clear_window() {
    scroll_window_up(0);
    cursor_set(console.left, console.top);
}

void goto_xy(int x, int y) {
    if (x < 1 || y < 1) return;
    if (x > console.right - console.left + 1 || y > console.bottom - console.top + 1) return;
    cursor_set(console.left + x - 1, console.top + y - 1);
}

int where_x() {
    int x, y;
    cursor_get(&x, &y);
    return x - console.left + 1;
}

int where_y() {
    int x, y;
    cursor_get(&x, &y);
    return y - console.top + 1;
}

void set_text_color(int c) {
    // Bit 7 comes from c, so a plain colour also ends blinking: 0x9F with 14 becomes 0x1E.
    console.attr = (uint8_t)((console.attr & 0x70) | (c & 0x8F));
}

void set_text_background(int c) {
    // Blink and foreground stay; background 12 masks to 4, turning 0x1F into 0x4F.
    console.attr = (uint8_t)((console.attr & 0x8F) | ((c * 16) & 0x70));
}

void set_text_attr(int a) {
    console.attr = (uint8_t)a;
}

int text_attr() {
    return console.attr;
}
