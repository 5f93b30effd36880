// save_rect and restore_rect: the cell-buffer layout, exact round trips,
// and rectangles outside the screen.
#include <string.h>

#include "tests/console/console_fixture.h"

namespace {

// Every cell distinct: character from the position, attribute from the row.
void draw_pattern() {
    // A cell's character and attribute together identify it. Cells that share an attribute and lie
    // d rows apart have positions 80d - 7d = 73d apart, and that is no multiple of 90 for d from 1
    // to 24, so their characters differ. The attribute peaks at 24 * 7 + 79 = 247 and fits a byte.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) sim_set_cell(r, c, (uint8_t)(0x21 + (r * 80 + c) % 90), (uint8_t)(r * 7 + c));
}

// Screen coordinates, 1-based with both ends included: 5 to 49 is 45 columns.
struct rect_case {
    int left, top, right, bottom;
};

// The whole screen, an inner block, part of the bottom row, the right column and a single cell.
const rect_case rect_cases[] = {
    {1, 1, 80, 25}, {5, 2, 49, 18}, {1, 25, 12, 25}, {80, 1, 80, 25}, {7, 7, 7, 7},
};

class cell_buffer : public console_fixture, public ::testing::WithParamInterface<rect_case> {};

TEST_P(cell_buffer, layout_is_character_then_attribute_row_by_row) {
    const rect_case& c = GetParam();
    draw_pattern();
    // Window, attribute and cursor get values of their own, so a save that used or changed them
    // would show. The window is also smaller than the full-screen rectangle, which must not be
    // clipped to it.
    set_window(2, 2, 30, 10);
    set_text_attr(0x5A);
    goto_xy(4, 3);
    int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
    // Two guard bytes follow the cells. The one-cell case has 4 bytes: a character, an attribute
    // and two times 0xEE.
    std::vector<uint8_t> buffer(width * height * 2 + 2, 0xEE);
    save_rect(c.left, c.top, c.right, c.bottom, buffer.data());
    size_t i = 0;
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) {
            // sim_char and sim_attr take a 0-based row first, then the column, hence the swap and
            // the - 1.
            ASSERT_EQ(buffer[i++], sim_char(y - 1, x - 1)) << x << "," << y;
            ASSERT_EQ(buffer[i++], sim_attr(y - 1, x - 1)) << x << "," << y;
        }
    EXPECT_EQ(buffer[i], 0xEE);  // not a byte more
    EXPECT_EQ(buffer[i + 1], 0xEE);
    // Window, attribute and cursor untouched.
    EXPECT_EQ(cursor(), std::make_pair(5, 4));
    EXPECT_EQ(text_attr(), 0x5A);
    // Column 5 of the screen is column 4 of a window that starts at column 2.
    EXPECT_EQ(where_x(), 4);
}

TEST_P(cell_buffer, restore_gives_back_exactly_what_was_saved) {
    const rect_case& c = GetParam();
    draw_pattern();
    std::vector<uint8_t> before(80 * 25 * 2);
    // The copy holds all 4000 bytes of the screen, not just the rectangle, so a restore that
    // writes beside it fails too.
    memcpy(before.data(), sim_memory() + 0xB8000, before.size());
    int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
    std::vector<uint8_t> buffer(width * height * 2);
    save_rect(c.left, c.top, c.right, c.bottom, buffer.data());
    // Draw over it through the layer.
    set_window(c.left, c.top, c.right, c.bottom);
    set_text_attr(0x4F);
    clear_window();
    // The window equals the rectangle, so this text wraps and scrolls inside it. Drawing elsewhere
    // would make the final comparison fail, since restore_rect only puts back the rectangle.
    put_string("overdrawn\r\nlines");
    // With the full-screen window, goto_xy(40, 20) means the absolute position that is checked
    // after the restore.
    set_window(1, 1, 80, 25);
    goto_xy(40, 20);
    restore_rect(c.left, c.top, c.right, c.bottom, buffer.data());
    EXPECT_EQ(memcmp(before.data(), sim_memory() + 0xB8000, before.size()), 0);
    EXPECT_EQ(cursor(), std::make_pair(40, 20));
    EXPECT_EQ(text_attr(), 0x4F);
}

INSTANTIATE_TEST_SUITE_P(rectangles, cell_buffer, ::testing::ValuesIn(rect_cases));

TEST_F(console_fixture, restore_writes_the_buffer_as_stored) {
    // Two rows of two cells. 0x8F has the blink bit and 0x00 is black on black; both must arrive
    // as they are.
    const uint8_t buffer[] = {'a', 0x1E, 'b', 0x8F, 'c', 0x00, 'd', 0x70};
    restore_rect(3, 4, 4, 5, buffer);
    EXPECT_EQ(sim_char(3, 2), 'a');
    EXPECT_EQ(sim_attr(3, 2), 0x1E);
    EXPECT_EQ(sim_char(3, 3), 'b');
    EXPECT_EQ(sim_attr(3, 3), 0x8F);
    EXPECT_EQ(sim_char(4, 2), 'c');
    EXPECT_EQ(sim_attr(4, 2), 0x00);
    EXPECT_EQ(sim_char(4, 3), 'd');
    EXPECT_EQ(sim_attr(4, 3), 0x70);
}

// One bad edge per case: left 0, top 0, right 81, bottom 26, then left beyond right and top beyond
// bottom.
const rect_case outside_cases[] = {
    {0, 1, 10, 10}, {1, 0, 10, 10}, {70, 1, 81, 10}, {1, 20, 10, 26}, {10, 1, 9, 5}, {1, 10, 5, 9},
};

class rect_outside : public console_fixture, public ::testing::WithParamInterface<rect_case> {};

TEST_P(rect_outside, is_ignored) {
    const rect_case& c = GetParam();
    draw_pattern();
    std::vector<uint8_t> before(0x10000);
    // 64 KB from 0xB0000 take in both the monochrome and the colour text memory, so a stray write
    // before or after the visible screen is caught as well.
    memcpy(before.data(), sim_memory() + 0xB0000, before.size());
    // Room for the screen plus a one-cell border, so even a call that failed to ignore the
    // rectangle would stay within the vector.
    std::vector<uint8_t> buffer(82 * 27 * 2, 0xEE);
    save_rect(c.left, c.top, c.right, c.bottom, buffer.data());
    for (uint8_t b : buffer) ASSERT_EQ(b, 0xEE);
    std::vector<uint8_t> source(82 * 27 * 2, 0x41);
    restore_rect(c.left, c.top, c.right, c.bottom, source.data());
    EXPECT_EQ(memcmp(before.data(), sim_memory() + 0xB0000, before.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(rectangles, rect_outside, ::testing::ValuesIn(outside_cases));

TEST_F(console_fixture, mode_7_uses_monochrome_memory) {
    set_text_mode(7);
    const uint8_t buffer[] = {'M', 0x0F};
    restore_rect(2, 1, 2, 1, buffer);
    // Column 2 of row 1 is cell 1, two bytes into the memory at 0xB0000.
    EXPECT_EQ(sim_memory()[0xB0002], 'M');
    EXPECT_EQ(sim_memory()[0xB0003], 0x0F);
    uint8_t back[2];
    save_rect(2, 1, 2, 1, back);
    EXPECT_EQ(back[0], 'M');
    EXPECT_EQ(back[1], 0x0F);
}

}  // namespace
