// The current window, cursor addressing and the colour formulas.
#include "tests/console/console_fixture.h"

namespace {

// Checks that a window or cursor position is either taken whole or ignored, and that the colour
// setters change just their own bits of the attribute. The tests first set a known state, then
// make the call in question and read the result back from the simulated screen. Window calls and
// cursor() count columns and rows from 1, with the column first, while the simulator's cells count
// from 0, with the row first. That is why the checks subtract 1 and swap the two.
struct window_case {
    int left, top, right, bottom;
    bool taken;
};

// The edges are part of the window, so 80,25 to 80,25 is a window of one cell. The refused ones
// reach outside 80 x 25 or have left beyond right or top beyond bottom.
const window_case window_cases[] = {
    {1, 1, 80, 25, true},  {10, 5, 14, 7, true},  {80, 25, 80, 25, true}, {5, 5, 5, 5, true},
    {1, 1, 81, 25, false}, {1, 1, 80, 26, false}, {0, 1, 80, 25, false},  {1, 0, 80, 25, false},
    {11, 5, 10, 7, false}, {10, 8, 14, 7, false}, {-3, -3, 5, 5, false},
};

class set_window_cases : public console_fixture, public ::testing::WithParamInterface<window_case> {};

TEST_P(set_window_cases, taken_or_ignored) {
    const window_case& c = GetParam();
    // A known window and cursor come first, so that a refused call can be told from one that was
    // taken.
    set_window(20, 10, 40, 15);
    goto_xy(3, 2);
    set_window(c.left, c.top, c.right, c.bottom);
    if (c.taken) {
        EXPECT_EQ(cursor(), std::make_pair(c.left, c.top));
        EXPECT_EQ(where_x(), 1);
        EXPECT_EQ(where_y(), 1);
        // The window is in force: clearing touches exactly its cells.
        fill_screen('.', 0x07);
        set_text_attr(0x2A);
        clear_window();
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                // Both edges count as inside, and the cells around them must keep their dots and
                // attribute 07h.
                bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_EQ(sim_char(y - 1, x - 1), inside ? ' ' : '.') << x << "," << y;
                ASSERT_EQ(sim_attr(y - 1, x - 1), inside ? 0x2A : 0x07) << x << "," << y;
            }
    } else {
        // The previous window stays, and so does the cursor.
        EXPECT_EQ(cursor(), std::make_pair(22, 11));
        EXPECT_EQ(where_x(), 3);
        EXPECT_EQ(where_y(), 2);
        // 21,6 is the last cell of the old window, at 40,15 on the screen. Column 22 is one too
        // far, so the cursor stays there, which shows that the old limits still hold.
        goto_xy(21, 6);
        EXPECT_EQ(cursor(), std::make_pair(40, 15));
        goto_xy(22, 1);
        EXPECT_EQ(cursor(), std::make_pair(40, 15));
    }
}

INSTANTIATE_TEST_SUITE_P(rectangles, set_window_cases, ::testing::ValuesIn(window_cases));

struct goto_case {
    int x, y;
    bool taken;
};

// Window 20-40 x 10-15: 21 columns, 6 rows.
const goto_case goto_cases[] = {
    {1, 1, true},   {21, 6, true},  {5, 3, true},   {0, 1, false},  {1, 0, false},
    {22, 1, false}, {1, 7, false},  {-1, 2, false}, {100, 100, false},
};

class goto_cases_test : public console_fixture, public ::testing::WithParamInterface<goto_case> {};

TEST_P(goto_cases_test, inside_the_window_or_ignored) {
    const goto_case& c = GetParam();
    set_window(20, 10, 40, 15);
    // Leaves the cursor at 21,11 on the screen, where a refused move must find it again.
    goto_xy(2, 2);
    goto_xy(c.x, c.y);
    if (c.taken) {
        // A window's first column is 1, so the offset is left - 1: position 5,3 is 24,12 on the
        // screen.
        EXPECT_EQ(cursor(), std::make_pair(19 + c.x, 9 + c.y));
        EXPECT_EQ(where_x(), c.x);
        EXPECT_EQ(where_y(), c.y);
    } else {
        EXPECT_EQ(cursor(), std::make_pair(21, 11));
    }
}

INSTANTIATE_TEST_SUITE_P(positions, goto_cases_test, ::testing::ValuesIn(goto_cases));

TEST_F(console_fixture, where_reads_back_the_display_cursor) {
    set_window(20, 10, 40, 15);
    bios_video_set_cursor(0, 12, 29);  // as a command run in between might
    // The BIOS counts from 0, so row 12, column 29 is 30,13 on the screen, and 30 - 20 + 1 = 11,
    // 13 - 10 + 1 = 4.
    EXPECT_EQ(where_x(), 11);
    EXPECT_EQ(where_y(), 4);
}

TEST_F(console_fixture, clear_window_homes_the_cursor) {
    set_window(20, 10, 40, 15);
    goto_xy(5, 5);
    clear_window();
    EXPECT_EQ(cursor(), std::make_pair(20, 10));
}

TEST_F(console_fixture, background_0_colour_11_then_clear_gives_0b_blanks) {
    set_window(3, 3, 9, 6);
    set_text_attr(0x47);
    // 47h becomes 07h with background 0, then 0Bh with colour 11.
    set_text_background(0);
    set_text_color(11);
    clear_window();
    for (int y = 3; y <= 6; ++y)
        for (int x = 3; x <= 9; ++x) {
            EXPECT_EQ(sim_char(y - 1, x - 1), ' ');
            EXPECT_EQ(sim_attr(y - 1, x - 1), 0x0B);
        }
}

struct colour_case {
    int before;
    int (*op)(int);  // applies the operation, gives text_attr()
    int value;
    int after;
};

// The three wrappers give the setters one signature for the table and return the attribute as read
// back.
int apply_color(int c) { set_text_color(c); return text_attr(); }
int apply_background(int c) { set_text_background(c); return text_attr(); }
int apply_attr(int a) { set_text_attr(a); return text_attr(); }

// (attribute AND 70h) OR (c AND 8Fh); (attribute AND 8Fh) OR ((c x 16) AND 70h).
const colour_case colour_cases[] = {
    {0x17, apply_color, 14, 0x1E},        {0x17, apply_color, 0, 0x10},
    {0x9F, apply_color, 4, 0x14},         {0x17, apply_color, 0x8C, 0x9C},
    {0x70, apply_color, 15, 0x7F},        {0x07, apply_color, 0x1F, 0x0F},
    {0x17, apply_background, 4, 0x47},    {0x9E, apply_background, 0, 0x8E},
    {0x0F, apply_background, 7, 0x7F},    {0x0F, apply_background, 9, 0x1F},
    {0x8F, apply_background, 2, 0xAF},    {0x12, apply_attr, 0xCE, 0xCE},
    {0x12, apply_attr, 0x00, 0x00},
};

class colour_formulas : public console_fixture, public ::testing::WithParamInterface<colour_case> {};

TEST_P(colour_formulas, attribute) {
    const colour_case& c = GetParam();
    set_text_attr(c.before);
    // Colour 4 on 9Fh gives 10h OR 04h = 14h: bit 7 goes unless the value carries it, as 8Ch does.
    // Background 9 on 0Fh gives 1Fh, since 90h AND 70h is 10h.
    EXPECT_EQ(c.op(c.value), c.after);
    // Output uses it.
    set_window(1, 1, 80, 25);
    // Setting the window has moved the cursor to the top left, so Z lands in cell 0,0.
    put_string("Z");
    EXPECT_EQ(sim_attr(0, 0), c.after);
}

INSTANTIATE_TEST_SUITE_P(formulas, colour_formulas, ::testing::ValuesIn(colour_cases));

}  // namespace
