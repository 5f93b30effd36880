// save_rect and restore_rect: screen rectangles to and from a cell buffer
// (character byte, then attribute byte; row by row, left to right).
#include "console/console.h"
#include "console/console_state.h"
#include "platform/pc.h"

static bool inside_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= usable_columns() && bottom <= console.rows &&
           left <= right && top <= bottom;
}

void save_rect(int left, int top, int right, int bottom, uint8_t* buffer) {
    if (!inside_screen(left, top, right, bottom)) return;
    // A row at a time, as restore_rect writes them.
    uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
    for (int y = top; y <= bottom; ++y) {
        far_read_block(console.video_segment, cell_offset(left, y), buffer, row_bytes);
        buffer += row_bytes;
    }
}

void restore_rect(int left, int top, int right, int bottom, const uint8_t* buffer) {
    if (!inside_screen(left, top, right, bottom)) return;
    // A row at a time: a page of the list view is 23 of them.
    uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
    for (int y = top; y <= bottom; ++y) {
        far_write_block(console.video_segment, cell_offset(left, y), buffer, row_bytes);
        buffer += row_bytes;
    }
}
