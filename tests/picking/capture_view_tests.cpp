// Get-Pick over captures: what the board sent (ANSI sequences, PCBoard's
// @X colours, tabs, backspaces, bells, CR-only line ends) drawn as its
// terminal drew it, cell by cell, and the name a tag of the row gives.
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"
#include "tests/support/path_entries.h"

namespace {

// Feeds listings with terminal codes in them to Get-Pick on the simulated PC and checks the cells,
// their colours and the name a tag takes from the screen. A table drives most of it: each row's
// listing goes into list.txt, a key script opens it, the screen is copied while the page stands,
// and a tag then writes bimodem.pth. The copy has to come before the tag, which rewrites part of
// the row. Separate tests at the end cover codes split between reads, colour across pages and
// rewind, the meaning of CR, and Put-Pick's own listing.
const uint8_t view = 0x0A;        // light green on black, the view's colour
const uint8_t first_clear = 0x0C;  // the first page is cleared in the prompt's colour

// A run of cells that share one attribute. Blanks in the view's colour were written by the
// listing, while blanks in first_clear are cells the cursor passed over, so the two are not
// interchangeable in a table row.
struct segment {
    std::string text;
    uint8_t attr;
};

// A row as the cells from column 1 hold it; what follows the segments is
// the page's clear, untouched.
using row_cells = std::vector<segment>;

// Builds the expected screen by laying each row's segments end to end over a page in the clear
// colour. Segments cannot leave gaps, so skipped cells are spelled out: "A", blanks(5), "B" puts B
// in column 7.
screen_model expected_rows(const std::vector<row_cells>& rows) {
    screen_model screen(first_clear);
    for (size_t r = 0; r < rows.size(); ++r) {
        int col = 1;
        for (const segment& s : rows[r]) {
            // Rows and columns count from 1 here, so rows[0] goes to screen row 1.
            screen.put((int)r + 1, col, s.text, s.attr);
            col += (int)s.text.size();
        }
    }
    return screen;
}

struct capture_case {
    const char* name;
    // A std::string, so a listing can hold a zero byte. A literal with one inside needs its length
    // given, as in the bell case, where the 15 bytes count both the zero and the line feed after
    // it.
    std::string listing;
    std::vector<row_cells> rows;  // rows 1 on, as shown before any tag
    std::string tag;              // the name a tag of row 1 gives
};

// Filler for the 80-column cases. A tag takes 12 columns and makes them upper case, so a row of
// these gives twelve X as its name.
std::string x(int n) { return std::string(n, 'x'); }
std::string blanks(int n) { return std::string(n, ' '); }
const char esc = '\x1b';
// Puts ESC and the bracket before the parameters and the final letter: csi("1;33m") is seven
// bytes. The ESC is made a string first because adding a char to a literal would move the pointer
// instead of joining text.
std::string csi(const std::string& s) { return std::string(1, esc) + "[" + s; }

// Colours without a reset build on the view's 0x0A: "31;44" keeps its bright bit and gives 0x1C,
// and "0;7" swaps green and black under that bit for 0x28. The tag follows the cells, not the
// bytes, so "ABCDE", three left and "X" give ABXDE. A backspace inside a sequence acts at once and
// the sequence goes on, so in that case Y lands on B in yellow. Literals are split after some hex
// escapes because a following B or A would be read as another hex digit.
const capture_case capture_cases[] = {
    {"plain_text_as_before", "A.ZIP    12345  text\n", {{{"A.ZIP    12345  text", view}}}, "A.ZIP"},
    {"sgr_bright_yellow_then_reset", csi("1;33m") + "A.ZIP" + csi("0m") + " 12\n",
     {{{"A.ZIP", 0x0E}, {" 12", view}}}, "A.ZIP"},
    {"sgr_foreground_and_background", csi("31;44m") + "RED.ZIP\n", {{{"RED.ZIP", 0x1C}}}, "RED.ZIP"},
    {"sgr_empty_is_reset", csi("44m") + "A" + csi("m") + "B\n", {{{"A", 0x1A}, {"B", view}}}, "AB"},
    {"sgr_reset_then_colour", csi("0;36m") + "CYAN.ZIP\n", {{{"CYAN.ZIP", 0x0B}}}, "CYAN.ZIP"},
    {"sgr_blink", csi("5m") + "B.ZIP\n", {{{"B.ZIP", 0x8A}}}, "B.ZIP"},
    {"sgr_reverse", csi("0;7m") + "R.ZIP\n", {{{"R.ZIP", 0x28}}}, "R.ZIP"},
    {"sgr_every_colour", csi("30m") + "0" + csi("31m") + "1" + csi("32m") + "2" + csi("33m") + "3" + csi("34m") +
         "4" + csi("35m") + "5" + csi("36m") + "6" + csi("37m") + "7" + csi("40;41m") + "r" + csi("42m") + "g" +
         csi("43m") + "y" + csi("45m") + "m" + csi("46m") + "c" + csi("47m") + "w\n",
     {{{"0", 0x08}, {"1", 0x0C}, {"2", 0x0A}, {"3", 0x0E}, {"4", 0x09}, {"5", 0x0D}, {"6", 0x0B}, {"7", 0x0F},
       {"r", 0x4F}, {"g", 0x2F}, {"y", 0x6F}, {"m", 0x5F}, {"c", 0x3F}, {"w", 0x7F}}},
     "01234567RGYM"},
    {"sgr_unknown_parameters_change_nothing", csi("4;22;39;49m") + "U.ZIP\n", {{{"U.ZIP", view}}}, "U.ZIP"},
    {"sgr_colour_carries_to_the_next_line", csi("1;31m") + "RED.ZIP\nSTILL.ZIP\n",
     {{{"RED.ZIP", 0x0C}}, {{"STILL.ZIP", 0x0C}}}, "RED.ZIP"},
    {"erase_to_end_of_row", "abc" + csi("K") + "\n", {{{"abc" + blanks(77), view}}}, "ABC"},
    {"erase_in_the_colour_in_force", csi("44m") + "ab" + csi("0K") + "\n", {{{"ab" + blanks(78), 0x1A}}}, "AB"},
    {"erase_of_the_row_start_dropped", "abc" + csi("1K") + csi("2K") + "\n", {{{"abc", view}}}, "ABC"},
    {"cursor_right_leaves_cells_untouched", "A" + csi("5C") + "B\n",
     {{{"A", view}, {blanks(5), first_clear}, {"B", view}}}, "A"},
    {"cursor_right_default_one", "A" + csi("C") + "B\n", {{{"A", view}, {" ", first_clear}, {"B", view}}}, "A"},
    {"cursor_right_stops_at_the_last_column", "A" + csi("200C") + "BC\n",
     {{{"A", view}, {blanks(78), first_clear}, {"B", view}}, {{"C", view}}}, "A"},
    {"cursor_left", "ABCDE" + csi("3D") + "X\n", {{{"ABXDE", view}}}, "ABXDE"},
    {"cursor_left_stops_at_column_1", "AB" + csi("9D") + "X\n", {{{"XB", view}}}, "XB"},
    {"tab_to_the_next_multiple_of_8", "A.ZIP\t12345\n", {{{"A.ZIP", view}, {blanks(3), first_clear}, {"12345", view}}},
     "A.ZIP"},
    {"tab_from_a_tab_stop", "12345678\tX\n", {{{"12345678", view}, {blanks(8), first_clear}, {"X", view}}},
     "12345678"},
    {"more_prompt_erased", "More? \b\b\b\b\b\b      \b\b\b\b\b\bNEXT.ZIP 10\n", {{{"NEXT.ZIP 10", view}}},
     "NEXT.ZIP"},
    {"lone_cr_goes_back_to_column_1", "WRONG.ZIP\rRIGHT.ZIP\r\n", {{{"RIGHT.ZIP", view}}}, "RIGHT.ZIP"},
    {"bell_form_feed_and_nul_dropped", std::string("\x07" "BELL.ZIP\x0C 2B\0\n", 15), {{{"BELL.ZIP 2B", view}}},
     "BELL.ZIP"},
    {"other_controls_and_delete_dropped", "A\x01\x02\x0B\x0E\x1F\x7F" "B.ZIP\n", {{{"AB.ZIP", view}}}, "AB.ZIP"},
    {"name_ends_at_the_blank", "A.ZIP 12345\n", {{{"A.ZIP 12345", view}}}, "A.ZIP"},
    {"pcboard_colour", "@X1FWHITE.ZIP@X07 12\n", {{{"WHITE.ZIP", 0x1F}, {" 12", 0x07}}}, "WHITE.ZIP"},
    {"pcboard_lower_case_digits", "@X4eY.ZIP\n", {{{"Y.ZIP", 0x4E}}}, "Y.ZIP"},
    {"pcboard_blinking_background", "@XCAB.ZIP\n", {{{"B.ZIP", 0xCA}}}, "B.ZIP"},
    {"not_a_pcboard_code", "@XYZ.ZIP\n", {{{"@XYZ.ZIP", view}}}, "@XYZ.ZIP"},
    {"lower_case_x_is_no_code", "@x1F.ZIP\n", {{{"@x1F.ZIP", view}}}, "@X1F.ZIP"},
    {"one_digit_is_no_code", "@X1 A.ZIP\n", {{{"@X1 A.ZIP", view}}}, "@X1"},
    {"at_sign_at_the_line_end", "mail me@X\nnext\n", {{{"mail me@X", view}}, {{"next", view}}}, "MAIL"},
    {"at_sign_at_the_listing_end", "sysop@", {{{"sysop@", view}}}, "SYSOP@"},
    {"two_at_signs", "@@X0EY.ZIP\n", {{{"@", view}, {"Y.ZIP", 0x0E}}}, "@Y.ZIP"},
    {"other_csi_dropped", csi("2J") + csi("1;1H") + "TOP.ZIP" + csi("6n") + "\n", {{{"TOP.ZIP", view}}}, "TOP.ZIP"},
    {"private_csi_dropped", csi("?25l") + "HIDE.ZIP" + csi("=7h") + "\n", {{{"HIDE.ZIP", view}}}, "HIDE.ZIP"},
    {"two_byte_escapes_dropped", std::string(1, esc) + "7SAVE.ZIP" + esc + "8" + esc + "M\n",
     {{{"SAVE.ZIP", view}}}, "SAVE.ZIP"},
    {"escape_with_intermediate_dropped", std::string(1, esc) + "(BX.ZIP\n", {{{"X.ZIP", view}}}, "X.ZIP"},
    {"control_inside_a_sequence_acts", "AB" + csi("1;") + "\b" + "33mY\n", {{{"A", view}, {"Y", 0x0E}}}, "AY"},
    {"high_byte_ends_a_sequence_and_shows", std::string(1, esc) + "[1\xB3" "A\n", {{{"\xB3" "A", view}}}, "A"},
    {"sequence_across_a_line_end", "A" + csi("1;3") + "\n" + "3mB\n", {{{"A", view}}, {{"B", 0x0E}}}, "A"},
    {"cr_only_line_ends", "ONE.ZIP 1\rTWO.ZIP 2\r", {{{"ONE.ZIP 1", view}}, {{"TWO.ZIP 2", view}}}, "ONE.ZIP"},
    {"cr_lf_is_one_line_end", "ONE\r\nTWO\r\n", {{{"ONE", view}}, {{"TWO", view}}}, "ONE"},
    // The 80-column limit counts columns: codes take none, and a
    // sequence at the limit is still one sequence.
    {"codes_take_no_columns", csi("1;33m") + x(80) + csi("0m") + "\n", {{{x(80), 0x0E}}}, "XXXXXXXXXXXX"},
    {"sequence_at_the_column_limit", x(80) + csi("1;33m") + "YELLOW\n", {{{x(80), view}}, {{"YELLOW", 0x0E}}},
     "XXXXXXXXXXXX"},
    {"pcboard_code_at_the_column_limit", x(79) + "@X1Fab\n", {{{x(79), view}, {"a", 0x1F}}, {{"b", 0x1F}}},
     "XXXXXXXXXXXX"},
    {"held_text_across_the_column_limit", x(79) + "@XZ\n", {{{x(79) + "@", view}}, {{"XZ", view}}},
     "XXXXXXXXXXXX"},
    {"tab_stops_at_the_last_column", x(75) + "\tEND\n", {{{x(75), view}, {blanks(4), first_clear}, {"E", view}},
                                                         {{"ND", view}}},
     "XXXXXXXXXXXX"},
    {"overwritten_80th_column_then_line_end", x(80) + "\bY\n", {{{x(79) + "Y", view}}}, "XXXXXXXXXXXX"},
};

// WithParamInterface adds the table row to a fixture that already has a test base; TestWithParam
// would bring in a second one.
class capture_view : public pick_test, public ::testing::WithParamInterface<capture_case> {};

TEST_P(capture_view, cells_and_tag) {
    const capture_case& c = GetParam();
    write_file("list.txt", c.listing);
    screen_model shown;
    // The copy is queued after the file name and before the SPACE that is added on the next line.
    // The lambda writes to the local by reference, so shown has to outlive the run.
    key_script script = key_script().line("list.txt").then([&] { shown = screen_model::of_sim(); });
    run_kelvor({"g", "/"}, script.space());
    // Only the rows the case lists are compared, which leaves out the end message that can follow
    // them.
    EXPECT_TRUE(rows_match(expected_rows(c.rows), shown, 1, (int)c.rows.size()));
    // This covers all 23 list rows, including those the case does not list, so a code drawn as a
    // character further down fails too. High bytes such as 0xB3 are ordinary characters and pass.
    for (int r = 1; r <= 23; ++r)
        for (int col = 0; col < 80; ++col) {
            uint8_t ch = shown.ch[r - 1][col];
            EXPECT_TRUE(ch >= 0x20 && ch != 0x7F) << "a code byte shown at row " << r << ", column " << col + 1;
        }
    // The whole file is compared, so the one tag must have written one entry and nothing else.
    EXPECT_EQ(read_file("bimodem.pth"), download_entry(c.tag));
}

// The case names become test names, so they have to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(fragments, capture_view, ::testing::ValuesIn(capture_cases),
                         [](const ::testing::TestParamInfo<capture_case>& info) { return info.param.name; });

class capture_listing : public pick_test {};

// The listing is read 512 bytes at a time: sequences that begin in one read
// and end in the next are still one sequence.
TEST_F(capture_listing, sequences_across_two_reads) {
    // Ten lines of 51 bytes end at offset 510, which leaves room for just ESC and the bracket in
    // the first read of 512.
    std::string filler;
    for (int i = 0; i < 10; ++i) filler += std::string(50, 'f') + "\n";  // 510 bytes
    std::string listing = filler + csi("1;33m") + "YEL.ZIP\n";            // ESC [ | 1;33m
    // The listing is 525 bytes long here, so 497 letters and a line feed bring it to 1023. The @
    // is then the last byte of the second read and X1F opens the third.
    listing += std::string(1024 - listing.size() - 2, 'g') + "\n" + "@X1FW.ZIP\n";  // @ | X1F
    ASSERT_EQ(listing.substr(1023, 1), "@");
    write_file("list.txt", listing);
    screen_model shown;
    run_kelvor({"g", "/"}, key_script().line("list.txt").then([&] { shown = screen_model::of_sim(); }));
    // Indexes count from 0: the ten filler lines take rows 0 to 9, so the yellow name starts row
    // 10.
    EXPECT_EQ(shown.ch[10][0], 'Y');
    EXPECT_EQ(shown.attr[10][0], 0x0E);
    // The 497 letters wrap over seven rows, 11 to 17, so W is expected on row 18. It is searched
    // for rather than fixed, and the 0 set here stays if no row starts with W.
    int w_row = 0;
    for (int r = 0; r < 23; ++r)
        if (shown.ch[r][0] == 'W') w_row = r;
    // Stops the test when W was not found, before its row is used as an index.
    ASSERT_GT(w_row, 11);
    EXPECT_EQ(shown.attr[w_row][0], 0x1F);
}

TEST_F(capture_listing, colour_carries_to_the_next_page) {
    std::string listing = csi("1;35m");
    // Thirty lines are more than the 23 of a page, so one ENTER reaches a second page that holds
    // no colour code of its own.
    for (int i = 1; i <= 30; ++i) listing += "line" + std::to_string(i) + "\n";
    write_file("list.txt", listing);
    uint8_t second_page = 0, rewound = 0;
    // sim_attr counts from 0, so this is the first cell of the page's first line.
    key_script script = key_script().line("list.txt").enter().then([&] { second_page = sim_attr(0, 0); });
    script.type("R").then([&] { rewound = sim_attr(0, 0); });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(second_page, 0x0D);
    EXPECT_EQ(rewound, 0x0D) << "the listing's first bytes set it again";
}

TEST_F(capture_listing, r_starts_again_from_the_view_colour) {
    // The colour set at the end of page 1 is gone after R: the first line
    // is drawn in the view's colour again.
    std::string listing = "first\n";
    // With "first" these make exactly 23 lines, so the colour code and "red" open page 2 and the
    // first page holds no code that could set the colour back.
    for (int i = 2; i <= 23; ++i) listing += "line" + std::to_string(i) + "\n";
    listing += csi("1;31m") + "red\n";
    write_file("list.txt", listing);
    uint8_t before = 0, after = 0;
    key_script script = key_script().line("list.txt").enter().then([&] { before = sim_attr(0, 0); });
    script.type("R").then([&] { after = sim_attr(0, 0); });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(before, 0x0C);
    // If the rewind kept the colour in force, this cell would still be 0x0C.
    EXPECT_EQ(after, view);
}

TEST_F(capture_listing, cr_only_needs_the_first_4_kb_without_a_line_feed) {
    // An LF after the first 4 KB: the CRs of the first 4 KB decide.
    std::string listing;
    while (listing.size() < 4096) listing += "cr.zip\r";
    // Each line is 7 bytes and the loop stops at 586 of them, so this line feed stands at offset
    // 4102, just past the first 4096 bytes.
    listing += "\n";
    write_file("list.txt", listing);
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    // Each CR has ended a line. Taken as returns to column 1, they would have drawn all the names
    // over one another in row 1.
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(row_text(r), "cr.zip") << "row " << r;
}

TEST_F(capture_listing, a_line_feed_in_the_first_4_kb_makes_cr_a_return_to_column_1) {
    write_file("list.txt", "a\rb\nc\r");
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    // The line feed at offset 3 decides for the whole listing, so the CR before b is a return and
    // b overwrites a.
    EXPECT_EQ(row_text(1), "b");
    EXPECT_EQ(row_text(2), "c");
}

// Put-Pick's listing holds DOS paths: "@X" and hex digits in a directory
// name are the name, not a colour.
TEST_F(capture_listing, put_pick_shows_pcboard_codes_as_they_stand) {
    // The name is chosen so that its start reads as a full colour code: @XFE has two hex digits,
    // and decoding it would leave only the R of the directory on the screen.
    make_dir("C:\\UP\\@XFER");
    write_file("UP\\@XFER\\A.ZIP", "a");
    std::string row;
    key_script script = key_script().line("c:\\up\\@xfer").enter().then([&] { row = row_text(1); });
    // The row was copied before this SPACE, and the "d" typed after the tag is what the upload
    // entry is expected to carry beside the path.
    run_kelvor({"p", "/"}, script.space().line("d").escape());
    EXPECT_EQ(row, "c:\\up\\@xfer\\A.ZIP");
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\@XFER\\A.ZIP", "d"));
}

}  // namespace
