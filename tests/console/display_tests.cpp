// Taking over the display: the start-up state, init_console,
// set_text_mode and clear_full_screen.
#include "tests/console/console_fixture.h"

namespace {

struct start_case {
    uint8_t mode;        // display mode before the program starts
    uint8_t mode_after;
    // True when the program starts on the display as it finds it, without a mode change.
    bool screen_kept;
};

// Text modes 2, 3 and 7 are kept; the graphics modes 4 and 0x13 are replaced by mode 3.
const start_case start_cases[] = {
    {0x03, 0x03, true}, {0x02, 0x02, true}, {0x07, 0x07, true},
    {0x04, 0x03, false}, {0x13, 0x03, false},
};

// Built on sim_fixture, because console_fixture would call console_start before the test could
// choose the display mode.
class start_up : public sim_fixture, public ::testing::WithParamInterface<start_case> {};

TEST_P(start_up, display_window_and_attribute) {
    const start_case& c = GetParam();
    sim_set_video_mode(c.mode);
    if (c.screen_kept) {
        sim_set_cell(6, 11, 'K', 0x9E);  // the cell under the cursor, blinking
        // The cursor must stand on the marked cell before console_start, which takes the first
        // text attribute from there: 0x9E without bit 7 is 0x1E.
        bios_video_set_cursor(0, 6, 11);
    }
    console_start();
    EXPECT_EQ(sim_video_mode(), c.mode_after);
    if (c.screen_kept) {
        EXPECT_EQ(sim_char(6, 11), 'K');
        EXPECT_EQ(text_attr(), 0x1E);  // blink bit cleared
        EXPECT_EQ(sim_attr(6, 11), 0x9E);
    } else {
        EXPECT_EQ(text_attr(), 0x07);  // a fresh mode 3 screen
    }
    // The whole screen is the window.
    goto_xy(79, 25);
    // Column 79 and not 80 is used, since a byte written to the last cell would scroll the window
    // and carry the 'E' up a row.
    int r, col;
    sim_cursor(&r, &col);
    EXPECT_EQ(std::make_pair(r, col), std::make_pair(24, 78));
    set_text_attr(0x2F);
    put_string("E");
    uint32_t base = c.mode_after == 7 ? 0xB0000 : 0xB8000;
    // Row 25, column 79 is cell 24 * 80 + 78 = 1998, so the character is at offset 3996 and its
    // attribute at 3997.
    EXPECT_EQ(sim_memory()[base + (24 * 80 + 78) * 2], 'E');
    EXPECT_EQ(sim_memory()[base + (24 * 80 + 78) * 2 + 1], 0x2F);
}

INSTANTIATE_TEST_SUITE_P(modes, start_up, ::testing::ValuesIn(start_cases));

struct init_case {
    int asked;
    uint8_t display_before, display_after;
    bool cleared;
};

// Asking for 0, 1, 3 or 7 leaves the display as it is, so 0 on a mode 3 screen stays 3. The other
// numbers asked for here set mode 3 and clear, even from mode 7.
const init_case init_cases[] = {
    {3, 3, 3, false}, {7, 7, 7, false}, {0, 3, 3, false}, {1, 3, 3, false},
    {4, 3, 3, true},  {0x13, 7, 3, true}, {5, 3, 3, true},
};

class init_console_cases : public sim_fixture, public ::testing::WithParamInterface<init_case> {};

TEST_P(init_console_cases, follows_the_display) {
    const init_case& c = GetParam();
    sim_set_video_mode(c.display_before);
    console_start();
    // Row 25 lies outside this small window, so the 'I' written there below shows that
    // init_console went back to the whole screen.
    set_window(5, 5, 10, 10);
    set_text_attr(0x3C);
    // A marker put in after the start: it survives only if init_console does not clear.
    sim_set_cell(0, 0, 'P', 0x07);
    init_console(c.asked);
    EXPECT_EQ(sim_video_mode(), c.display_after);
    EXPECT_EQ(sim_char(0, 0), c.cleared ? ' ' : 'P');
    EXPECT_EQ(text_attr(), 0x3C);  // unchanged
    goto_xy(79, 25);               // the whole screen again
    put_string("I");
    uint32_t base = c.display_after == 7 ? 0xB0000 : 0xB8000;
    EXPECT_EQ(sim_memory()[base + (24 * 80 + 78) * 2], 'I');
}

INSTANTIATE_TEST_SUITE_P(modes, init_console_cases, ::testing::ValuesIn(init_cases));

struct text_mode_case {
    int mode;
    uint32_t base;
};

class set_text_mode_cases : public console_fixture, public ::testing::WithParamInterface<text_mode_case> {};

TEST_P(set_text_mode_cases, switches_and_clears) {
    const text_mode_case& c = GetParam();
    fill_screen('x', 0x1E);
    set_window(3, 3, 9, 9);
    set_text_mode(c.mode);
    EXPECT_EQ(sim_video_mode(), c.mode);
    // 80 * 25 = 2000 cells, read straight from the memory that belongs to the new mode. They must
    // be blank in 0x07, not in the 0x1E used before.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(sim_memory()[c.base + i * 2], ' ');
        ASSERT_EQ(sim_memory()[c.base + i * 2 + 1], 0x07);
    }
    goto_xy(79, 25);
    put_string("M");
    EXPECT_EQ(sim_memory()[c.base + (24 * 80 + 78) * 2], 'M');
}

INSTANTIATE_TEST_SUITE_P(modes, set_text_mode_cases,
                         ::testing::Values(text_mode_case{7, 0xB0000}, text_mode_case{3, 0xB8000},
                                           text_mode_case{2, 0xB8000}));


class clear_full_screen_cases : public console_fixture, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(clear_full_screen_cases, clears_with_the_attribute_under_the_cursor) {
    uint8_t attr = GetParam();
    fill_screen('x', 0x07);
    // Three attributes are in play: 0x07 on the screen, 0x4F as the current one and attr in this
    // one cell. Only the last may fill the screen.
    sim_set_cell(12, 40, 'c', attr);
    set_window(5, 5, 10, 10);
    set_text_attr(0x4F);
    bios_video_set_cursor(0, 12, 40);
    clear_full_screen();
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) {
            ASSERT_EQ(sim_char(r, col), ' ');
            ASSERT_EQ(sim_attr(r, col), attr);  // exactly as read, blink and all
        }
    // The cursor goes to the corner of the screen, which lies outside the window; a
    // window-relative home would give 5, 5.
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    EXPECT_EQ(text_attr(), 0x4F);
    goto_xy(1, 1);
    EXPECT_EQ(cursor(), std::make_pair(5, 5));  // the window stayed
}

// Cyan on blue, blinking white on red, black on black.
INSTANTIATE_TEST_SUITE_P(attributes, clear_full_screen_cases, ::testing::Values(0x13, 0xCF, 0x00));

}  // namespace
