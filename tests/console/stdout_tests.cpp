// write_stdout and write_stdout_line: DOS standard output on the console,
// a text stream that keeps each cell's attribute and scrolls the whole
// screen, whatever the current window.
#include "tests/console/console_fixture.h"

namespace {

struct stdout_case {
    const char* name;
    int row, col;  // BIOS cursor before
    const char* text;
    bool line;     // write_stdout_line
    // Expected: rows 0-2 and 22-24, their first and last 8 columns.
    std::vector<std::string> top_left, bottom_right;
    int end_row, end_col;
};

const std::string dots = "........";

const stdout_case stdout_cases[] = {
    {"characters_at_the_cursor", 1, 2, "abc", false,
     {dots, "..abc...", dots}, {dots, dots, dots}, 1, 5},
    {"line_feed_goes_out_as_cr_lf", 0, 3, "ab\ncd", false,
     {"...ab...", "cd......", dots}, {dots, dots, dots}, 1, 2},
    {"carriage_return", 0, 0, "abc\rX", false,
     {"Xbc.....", dots, dots}, {dots, dots, dots}, 0, 1},
    {"line_adds_a_line_end", 0, 0, "abc", true,
     {"abc.....", dots, dots}, {dots, dots, dots}, 1, 0},
    {"wraps_past_column_80", 0, 78, "abcd", false,
     {"........", "cd......", dots}, {dots, dots, dots}, 1, 2},
    {"scrolls_the_whole_screen_below_row_25", 24, 76, "wxyz!", false,
     {dots, dots, dots}, {dots, "....wxyz", "        "}, 24, 1},
};

class stdout_cases_test : public console_fixture, public ::testing::WithParamInterface<stdout_case> {};

TEST_P(stdout_cases_test, console_output) {
    const stdout_case& c = GetParam();
    fill_screen('.', 0x4E);
    set_window(10, 5, 20, 10);
    set_text_attr(0x1F);
    bios_video_set_cursor(0, (uint8_t)c.row, (uint8_t)c.col);
    if (c.line)
        write_stdout_line(c.text);
    else
        write_stdout(c.text);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(sim_row_text(r).substr(0, 8), c.top_left[r]) << r;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(sim_row_text(22 + r).substr(72), c.bottom_right[r]) << r;
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.end_row, c.end_col));
    // Written cells keep their attribute (a row that a scroll brought in
    // is blank in 07h); window and attribute are untouched.
    int rows_kept = c.end_row == 24 && c.row == 24 ? 24 : 25;
    for (int r = 0; r < rows_kept; ++r)
        for (int x = 0; x < 80; ++x)
            if (sim_char(r, x) != ' ') {
                ASSERT_EQ(sim_attr(r, x), 0x4E) << r << "," << x;
            }
    if (rows_kept == 24) {
        EXPECT_EQ(sim_attr(24, 0), 0x07);
    }
    EXPECT_EQ(text_attr(), 0x1F);
    goto_xy(1, 1);
    put_string("W");
    EXPECT_EQ(sim_char(4, 9), 'W');  // the window is where it was
}

INSTANTIATE_TEST_SUITE_P(texts, stdout_cases_test, ::testing::ValuesIn(stdout_cases),
                         [](const ::testing::TestParamInfo<stdout_case>& i) { return std::string(i.param.name); });

TEST_F(console_fixture, long_text_goes_out_whole) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line\n";
    write_stdout(text.c_str());
    // 40 lines on a 25-row screen: the last 24 show "line", the cursor
    // stands on the last row.
    for (int r = 0; r < 24; ++r) EXPECT_EQ(sim_row_text(r).substr(0, 5), "line ") << r;
    EXPECT_EQ(sim_row_text(24), std::string(80, ' '));
}

}  // namespace
