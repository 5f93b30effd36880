// The output rules of put_string, on a 5 x 3 window at columns 10-14, rows
// 5-7, of a screen filled with '.' in attribute 07h; the current attribute
// is 1Eh. Each case shows the window and a one-cell frame around it:
// columns 9-15, rows 4-8. Attribute marks: '.' 07h, '#' 1Eh.
#include "tests/console/console_fixture.h"

namespace {

// One output rule: where the cursor starts, what is written, and the picture, cursor and beeps it
// must leave.
struct output_case {
    const char* rule;
    int x, y;  // cursor before, absolute
    const char* text;
    // Five strings of seven characters, frame included, so a byte that leaks over the window's
    // edge shows up in the picture.
    std::vector<std::string> chars;  // rows 4-8
    std::vector<std::string> attrs;
    int end_x, end_y;
    int beeps;
};

// An untouched row. It serves for characters and attributes alike, because the screen's fill
// character and the mark for 07h are both '.'.
const std::string frame = ".......";

// Wrapping happens as soon as the right column is written, not when the next byte comes. "ABCDE"
// on the bottom row therefore scrolls at once: the text ends up on row 6, row 7 is blank in the
// current attribute 1Eh, and the cursor is at 10, 7. A line feed there scrolls too but keeps its
// column, so after "A" in column 12 the "B" lands in column 13.
const output_case output_cases[] = {
    {"glyphs take the current attribute and advance", 10, 5, "AB",
     {frame, ".AB....", frame, frame, frame}, {frame, ".##....", frame, frame, frame}, 12, 5, 0},
    {"carriage return goes to the window's left column", 12, 6, "x\rY",
     {frame, frame, ".Y.x...", frame, frame}, {frame, frame, ".#.#...", frame, frame}, 11, 6, 0},
    {"line feed moves down and keeps the column", 10, 5, "AB\nCD",
     {frame, ".AB....", "...CD..", frame, frame}, {frame, ".##....", "...##..", frame, frame}, 14, 6, 0},
    {"bell beeps and does not move the cursor", 10, 5, "A\aB",
     {frame, ".AB....", frame, frame, frame}, {frame, ".##....", frame, frame, frame}, 12, 5, 1},
    {"backspace moves left and erases nothing", 10, 5, "AB\b",
     {frame, ".AB....", frame, frame, frame}, {frame, ".##....", frame, frame, frame}, 11, 5, 0},
    {"a byte after backspace overwrites", 10, 5, "AB\bC",
     {frame, ".AC....", frame, frame, frame}, {frame, ".##....", frame, frame, frame}, 12, 5, 0},
    {"backspace in the left column stays", 10, 6, "\bX",
     {frame, frame, ".X.....", frame, frame}, {frame, frame, ".#.....", frame, frame}, 11, 6, 0},
    {"tab is stored as a glyph", 10, 5, "\t",
     {frame, ".\t.....", frame, frame, frame}, {frame, ".#.....", frame, frame, frame}, 11, 5, 0},
    {"code page 437 box characters are glyphs", 10, 5, "\xC9\xCD\xBB",
     {frame, ".\xC9\xCD\xBB...", frame, frame, frame}, {frame, ".###...", frame, frame, frame}, 13, 5, 0},
    {"a byte in the right column wraps to the next row", 13, 5, "ABC",
     {frame, "....AB.", ".C.....", frame, frame}, {frame, "....##.", ".#.....", frame, frame}, 11, 6, 0},
    {"a line one column narrower than the window stays on its row", 10, 5, "ABCD",
     {frame, ".ABCD..", frame, frame, frame}, {frame, ".####..", frame, frame, frame}, 14, 5, 0},
    {"a full row puts the cursor at the next row's left", 10, 5, "ABCDE",
     {frame, ".ABCDE.", frame, frame, frame}, {frame, ".#####.", frame, frame, frame}, 10, 6, 0},
    {"filling the bottom row scrolls the window alone", 10, 7, "ABCDE",
     {frame, frame, ".ABCDE.", ".     .", frame}, {frame, frame, ".#####.", ".#####.", frame}, 10, 7, 0},
    {"a line feed on the bottom row scrolls and keeps the column", 12, 7, "A\nB",
     {frame, frame, "...A...", ".   B .", frame}, {frame, frame, "...#...", ".#####.", frame}, 14, 7, 0},
};

class output_rules : public console_fixture, public ::testing::WithParamInterface<output_case> {};

TEST_P(output_rules, put_string) {
    const output_case& c = GetParam();
    fill_screen('.', 0x07);
    set_window(10, 5, 14, 7);
    set_text_attr(0x1E);
    // The cases give screen positions but goto_xy counts from the window's corner, so 10, 5
    // becomes 1, 1.
    goto_xy(c.x - 9, c.y - 4);
    put_string(c.text);
    EXPECT_EQ(chars(9, 4, 15, 8), c.chars);
    // A cell in some third attribute comes back as '?', which no case expects.
    EXPECT_EQ(attrs(9, 4, 15, 8, {{0x07, '.'}, {0x1E, '#'}}), c.attrs);
    EXPECT_EQ(cursor(), std::make_pair(c.end_x, c.end_y));
    EXPECT_EQ(sim_beeps(), c.beeps);
    // Nothing outside the frame changed either.
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col)
            if (r < 3 || r > 7 || col < 8 || col > 14) {
                // In 0-based terms the frame is rows 3 to 7 and columns 8 to 14; the cells beyond
                // it must still be as fill_screen left them.
                ASSERT_EQ(sim_char(r, col), '.') << r << "," << col;
                ASSERT_EQ(sim_attr(r, col), 0x07) << r << "," << col;
            }
}

TEST_P(output_rules, put_char_one_byte_at_a_time) {
    const output_case& c = GetParam();
    fill_screen('.', 0x07);
    set_window(10, 5, 14, 7);
    set_text_attr(0x1E);
    goto_xy(c.x - 9, c.y - 4);
    // The same bytes in separate calls must give the same picture, so the cursor, wraps and
    // scrolls have to carry over from one call to the next.
    for (const char* p = c.text; *p; ++p) put_char(*p);
    EXPECT_EQ(chars(9, 4, 15, 8), c.chars);
    EXPECT_EQ(attrs(9, 4, 15, 8, {{0x07, '.'}, {0x1E, '#'}}), c.attrs);
    EXPECT_EQ(cursor(), std::make_pair(c.end_x, c.end_y));
}

TEST_P(output_rules, print_text_without_directives) {
    const output_case& c = GetParam();
    fill_screen('.', 0x07);
    set_window(10, 5, 14, 7);
    set_text_attr(0x1E);
    goto_xy(c.x - 9, c.y - 4);
    // The same texts must be laid out as by put_string; attributes and beeps are not compared
    // here.
    print_text(c.text);
    EXPECT_EQ(chars(9, 4, 15, 8), c.chars);
    EXPECT_EQ(cursor(), std::make_pair(c.end_x, c.end_y));
}

INSTANTIATE_TEST_SUITE_P(rules, output_rules, ::testing::ValuesIn(output_cases),
                         [](const ::testing::TestParamInfo<output_case>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // everything else in the rule becomes '_': "window's left" turns into
                             // "window_s_left". Two rules that differ only in such characters
                             // would clash.
                             std::string n;
                             for (const char* p = info.param.rule; *p; ++p)
                                 n += isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

// Full screen: a 79-character status line on row 25 leaves the screen in
// place; an 80-character one scrolls it.
struct status_line_case {
    int length;
    bool scrolls;
};

class status_line : public console_fixture, public ::testing::WithParamInterface<status_line_case> {};

TEST_P(status_line, on_row_25) {
    fill_screen('.', 0x07);
    // A marker in the top row, which is lost if the whole screen scrolls.
    sim_set_cell(0, 0, 'T', 0x07);
    set_window(1, 1, 80, 25);
    set_text_attr(0x70);
    goto_xy(1, 25);
    // The temporary string lives until the call has returned, so its c_str() is valid throughout.
    // From column 1, 79 characters leave the cursor in column 80 without a wrap; the 80th fills
    // the row and scrolls.
    put_string(std::string(GetParam().length, 'S').c_str());
    if (GetParam().scrolls) {
        // Row 25 has moved up to row 24, which is index 23, and the new bottom row is blank in the
        // current attribute 70h.
        EXPECT_EQ(sim_row_text(23), std::string(80, 'S'));
        EXPECT_EQ(sim_row_text(24), std::string(80, ' '));
        EXPECT_EQ(sim_attr(24, 0), 0x70);
        EXPECT_EQ(sim_char(0, 0), '.');  // the top row went
        EXPECT_EQ(cursor(), std::make_pair(1, 25));
    } else {
        // The last cell still has its fill character, as only 79 were written.
        EXPECT_EQ(sim_row_text(24), std::string(79, 'S') + ".");
        EXPECT_EQ(sim_char(0, 0), 'T');
        EXPECT_EQ(cursor(), std::make_pair(80, 25));
    }
}

INSTANTIATE_TEST_SUITE_P(lengths, status_line, ::testing::Values(status_line_case{79, false},
                                                                  status_line_case{80, true}));

TEST_F(console_fixture, second_text_after_a_lone_line_feed_starts_under_the_next_cell) {
    set_window(1, 1, 80, 25);
    // "first" leaves the cursor in column 6 and the line feed moves it down without a carriage
    // return, so "second" follows five blanks.
    put_string("first\n");
    put_string("second");
    EXPECT_EQ(sim_row_text(0).substr(0, 5), "first");
    EXPECT_EQ(sim_row_text(1).substr(0, 11), "     second");
}

TEST_F(console_fixture, output_starts_at_a_cursor_left_by_another_program) {
    // The cursor that a command left stands where the next output goes.
    set_window(1, 1, 80, 25);
    // The cursor is moved through the BIOS and not through goto_xy, so put_string finds it only by
    // using the display's real cursor. Row 9, column 19 count from 0, like the arguments of
    // sim_char.
    bios_video_set_cursor(0, 9, 19);
    put_string("X");
    EXPECT_EQ(sim_char(9, 19), 'X');
}

}  // namespace
