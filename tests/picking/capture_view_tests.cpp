// Get-Pick over captures: what the board sent (ANSI sequences, PCBoard's
// @X colours, tabs, backspaces, bells, CR-only line ends) drawn as its
// terminal drew it, cell by cell, and the name a tag of the row gives.
#include <random>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"
#include "tests/picking/terminal_oracle.h"
#include "tests/support/path_entries.h"

namespace {

const uint8_t view = 0x0A;         // light green on black, the view's colour
const uint8_t first_clear = 0x0C;  // the first page is cleared in the prompt's colour

// A fragment of a capture; how it must show comes from a terminal
// (terminal_oracle.h), the name a tag of its first row gives from the
// board's listing.
struct capture_case {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string listing;
    std::string tag;  // the name a tag of row 1 gives
};

// A run of plain text to fill columns: x(80) fills a row exactly, and x(79) leaves one column
// free.
std::string x(int n) { return std::string(n, 'x'); }
const char esc = '\x1b';
// Starts a control sequence with ESC and "["; the caller gives the parameters and the final
// letter.
std::string csi(const std::string& s) { return std::string(1, esc) + "[" + s; }

// The tag is upper case, has at most 12 characters and is read from the cells as they end up, not
// from the bytes sent. So x(80) gives twelve X's, and "A", five columns right, "B" gives "A",
// since the name stops at the gap. In "abcdef", three columns left puts the cursor on column 4;
// erasing from the row's start to there leaves "EF". The case with a NUL passes its length, 15,
// because a plain literal would end at the NUL.
const capture_case capture_cases[] = {
    {"plain_text_as_before", "A.ZIP    12345  text\n", "A.ZIP"},
    {"sgr_bright_yellow_then_reset", csi("1;33m") + "A.ZIP" + csi("0m") + " 12\n", "A.ZIP"},
    {"sgr_foreground_and_background", csi("31;44m") + "RED.ZIP\n", "RED.ZIP"},
    {"sgr_empty_is_reset", csi("44m") + "A" + csi("m") + "B\n", "AB"},
    {"sgr_reset_then_colour", csi("0;36m") + "CYAN.ZIP\n", "CYAN.ZIP"},
    {"sgr_reset_then_red_is_dark", csi("1;31m") + "B" + csi("0;31m") + "RED.ZIP\n", "BRED.ZIP"},
    {"sgr_board_colours", csi("0;36m") + "NAME.ZIP " + csi("0;32m") + "12345 " + csi("0;33m") + "07-01-89" +
                              csi("0;37m") + " text\n",
     "NAME.ZIP"},
    {"sgr_white_on_black_after_reset", csi("0m") + csi("40;37m") + "W.ZIP\n", "W.ZIP"},
    {"sgr_bold_on_the_default_foreground", csi("1m") + "A" + csi("22m") + "B" + csi("0m") + "C\n", "ABC"},
    {"sgr_intensity_off", csi("1;35m") + "M" + csi("22m") + "m\n", "MM"},
    {"sgr_bright_foregrounds", csi("91m") + "R" + csi("92m") + "G" + csi("97m") + "W" + csi("22m") + "w" +
                                   csi("90m") + "K\n",
     "RGWWK"},
    {"sgr_default_foreground", csi("1;31;44m") + "A" + csi("39m") + "B" + csi("49m") + "C\n", "ABC"},
    {"sgr_blink", csi("5m") + "B.ZIP\n", "B.ZIP"},
    {"sgr_blink_off", csi("5;31m") + "B" + csi("25m") + "C\n", "BC"},
    {"sgr_reverse", csi("0;7m") + "R.ZIP\n", "R.ZIP"},
    {"sgr_reverse_keeps_intensity_and_blink", csi("1;5;7;34;43m") + "R" + csi("27m") + "N\n", "RN"},
    {"sgr_reverse_off", csi("7;32m") + "R" + csi("27m") + "N\n", "RN"},
    {"sgr_every_colour", csi("30m") + "0" + csi("31m") + "1" + csi("32m") + "2" + csi("33m") + "3" + csi("34m") +
         "4" + csi("35m") + "5" + csi("36m") + "6" + csi("37m") + "7" + csi("40;41m") + "r" + csi("42m") + "g" +
         csi("43m") + "y" + csi("45m") + "m" + csi("46m") + "c" + csi("47m") + "w" + csi("1m") + "B\n",
     "01234567RGYM"},
    {"sgr_unknown_parameters_change_nothing", csi("4;39;49;3;8m") + "U.ZIP\n", "U.ZIP"},
    {"sgr_colour_carries_to_the_next_line", csi("1;31m") + "RED.ZIP\nSTILL.ZIP\n", "RED.ZIP"},
    {"erase_to_end_of_row", "abc" + csi("K") + "\n", "ABC"},
    {"erase_in_the_colour_in_force", csi("44m") + "ab" + csi("0K") + "\n", "AB"},
    {"erase_from_the_row_start", "abcdef" + csi("3D") + csi("44m") + csi("1K") + "\n", "EF"},
    {"erase_the_whole_row", "abcdef" + csi("3D") + csi("42m") + csi("2K") + "Z\n", "Z"},
    {"erase_at_the_last_column", x(80) + csi("K") + "\n" + x(80) + csi("1K") + "\n", "XXXXXXXXXXXX"},
    {"cursor_right_leaves_cells_untouched", "A" + csi("5C") + "B\n", "A"},
    {"cursor_right_default_one", "A" + csi("C") + "B\n", "A"},
    {"cursor_right_stops_at_the_last_column", "A" + csi("200C") + "BC\n", "A"},
    {"cursor_left", "ABCDE" + csi("3D") + "X\n", "ABXDE"},
    {"cursor_left_stops_at_column_1", "AB" + csi("9D") + "X\n", "XB"},
    {"save_and_restore", "SAVEREST.ZIP" + csi("s") + "   1111 " + csi("u") + "XX\n", "SAVEREST.ZIP"},
    {"restore_keeps_the_colour", "A" + csi("s") + csi("1;31m") + "BCD" + csi("u") + "E\n", "AECD"},
    {"save_at_the_last_column", x(80) + csi("s") + csi("5D") + csi("u") + "Y\n", "XXXXXXXXXXXX"},
    {"column_move", "NAME.ZIP" + csi("20G") + "1234" + csi("G") + "X\n", "XAME.ZIP"},
    {"column_move_beyond_the_row", "A" + csi("99G") + "BC\n", "A"},
    {"cursor_position_takes_the_column", "A.ZIP" + csi("1;15H") + "100" + csi("1;30f") + "dated" + csi("H") + "B\n",
     "B.ZIP"},
    {"cursor_position_row_only", "ABC" + csi("1H") + "X\n", "XBC"},
    {"tab_to_the_next_multiple_of_8", "A.ZIP\t12345\n", "A.ZIP"},
    {"tab_from_a_tab_stop", "12345678\tX\n", "12345678"},
    {"more_prompt_erased", "More? \b\b\b\b\b\b      \b\b\b\b\b\bNEXT.ZIP 10\n", "NEXT.ZIP"},
    {"lone_cr_goes_back_to_column_1", "WRONG.ZIP\rRIGHT.ZIP\r\n", "RIGHT.ZIP"},
    {"bell_form_feed_and_nul_dropped", std::string("\x07" "BELL.ZIP\x0C 2B\0\n", 15), "BELL.ZIP"},
    {"other_controls_and_delete_dropped", "A\x01\x02\x0B\x0E\x1F\x7F" "B.ZIP\n", "AB.ZIP"},
    {"name_ends_at_the_blank", "A.ZIP 12345\n", "A.ZIP"},
    {"pcboard_colour", "@X1FWHITE.ZIP@X07 12\n", "WHITE.ZIP"},
    {"pcboard_lower_case_digits", "@X4eY.ZIP\n", "Y.ZIP"},
    {"pcboard_blinking_background", "@XCAB.ZIP\n", "B.ZIP"},
    {"pcboard_then_intensity_off", "@X0EY" + csi("22m") + "y\n", "YY"},
    {"not_a_pcboard_code", "@XYZ.ZIP\n", "@XYZ.ZIP"},
    {"lower_case_x_is_no_code", "@x1F.ZIP\n", "@X1F.ZIP"},
    {"one_digit_is_no_code", "@X1 A.ZIP\n", "@X1"},
    {"at_sign_at_the_line_end", "mail me@X\nnext\n", "MAIL"},
    {"at_sign_at_the_listing_end", "sysop@", "SYSOP@"},
    {"two_at_signs", "@@X0EY.ZIP\n", "@Y.ZIP"},
    {"pipe_codes", "|15PIPE1.ZIP |07 1234 |03text\n|01|20BLUE.ZIP|23x |12|1\n", "PIPE1.ZIP"},
    {"pipe_code_then_sgr", "|14Y|13M" + csi("22m") + "m" + csi("0m") + "|17d\n", "YMMD"},
    {"pipe_digits_beyond_23_are_text", "|07A|24B|1x|3 |9\n|00\n", "A|24B|1X|3"},
    {"one_pipe_code_is_text", "|15ONE.ZIP  |x\n", "|15ONE.ZIP"},
    {"pipe_digits_in_a_plain_listing", "ONE.ZIP  |1234\n", "ONE.ZIP"},
    {"pipe_at_the_column_limit", "|07" + x(79) + "|15ab|0\n|08\n", "XXXXXXXXXXXX"},
    {"other_csi_dropped", csi("2J") + csi("1;1H") + "TOP.ZIP" + csi("6n") + "\n", "TOP.ZIP"},
    {"cursor_up_and_down_move_no_row", "A" + csi("A") + "B" + csi("2B") + "C\n", "ABC"},
    {"private_csi_dropped", csi("?25l") + "HIDE.ZIP" + csi("?7h") + "\n", "HIDE.ZIP"},
    {"two_byte_escapes_dropped", std::string(1, esc) + "7SAVE.ZIP" + esc + "8" + esc + "M\n", "SAVE.ZIP"},
    {"escape_with_intermediate_dropped", std::string(1, esc) + "(BX.ZIP\n", "X.ZIP"},
    {"control_inside_a_sequence_acts", "AB" + csi("1;") + "\b" + "33mY\n", "AY"},
    {"high_byte_ends_a_sequence", std::string(1, esc) + "[1\xB3" "A\xB3" + esc + "\xC4" "B\n", "AB"},
    {"sequence_across_a_line_end", "A" + csi("1;3") + "\n" + "3mB\n", "A"},
    {"cr_only_line_ends", "ONE.ZIP 1\rTWO.ZIP 2\r", "ONE.ZIP"},
    {"cr_lf_is_one_line_end", "ONE\r\nTWO\r\n", "ONE"},
    // The 80-column limit counts columns: codes take none, and a
    // sequence at the limit is still one sequence.
    {"codes_take_no_columns", csi("1;33m") + x(80) + csi("0m") + "\n", "XXXXXXXXXXXX"},
    {"sequence_at_the_column_limit", x(80) + csi("1;33m") + "YELLOW\n", "XXXXXXXXXXXX"},
    {"pcboard_code_at_the_column_limit", x(79) + "@X1Fab\n", "XXXXXXXXXXXX"},
    {"held_text_across_the_column_limit", x(79) + "@XZ\n", "XXXXXXXXXXXX"},
    {"tab_stops_at_the_last_column", x(75) + "\tEND\n", "XXXXXXXXXXXX"},
    {"overwritten_80th_column_then_line_end", x(80) + "\bY\n", "XXXXXXXXXXXX"},
};

// What the view shows on the listing's rows, against the terminal; no
// code byte anywhere on the page.
void expect_terminal_rows(const std::string& listing, const screen_model& shown) {
    // The expected cells come from a terminal emulator given the same bytes, starting from the
    // colour in which the first page is cleared.
    terminal_rows expected = terminal_view(listing, first_clear);
    // With no rows the comparison below would have nothing to compare and would pass.
    ASSERT_GT(expected.count, 0) << "the terminal emulator gave no rows";
    // A page has 23 listing rows; a capture that needs more cannot be checked in one view.
    ASSERT_LE(expected.count, 23);
    EXPECT_TRUE(rows_match(expected.screen, shown, 1, expected.count));
    for (int r = 1; r <= 23; ++r)
        for (int col = 0; col < 80; ++col) {
            // Rows below the end of the listing are looked at too. Bytes from 0x80 up are allowed,
            // as they are characters of the PC's set.
            uint8_t ch = shown.ch[r - 1][col];
            EXPECT_TRUE(ch >= 0x20 && ch != 0x7F) << "a code byte shown at row " << r << ", column " << col + 1;
        }
}

// pick_test is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class capture_view : public pick_test, public ::testing::WithParamInterface<capture_case> {};

TEST_P(capture_view, cells_and_tag) {
    const capture_case& c = GetParam();
    write_file("list.txt", c.listing);
    screen_model shown;
    // The screen is copied in the middle of the run, once the listing is up and before the space
    // tags row 1. The lambda writes to shown by reference, so shown must outlive run_kelvor.
    key_script script = key_script().line("list.txt").then([&] { shown = screen_model::of_sim(); });
    run_kelvor({"g", "/"}, script.space());
    expect_terminal_rows(c.listing, shown);
    // The entry written for the tag shows that the name was taken without the codes around it.
    EXPECT_EQ(read_file("bimodem.pth"), download_entry(c.tag));
}

INSTANTIATE_TEST_SUITE_P(fragments, capture_view, ::testing::ValuesIn(capture_cases),
                         [](const ::testing::TestParamInfo<capture_case>& info) { return info.param.name; });

// Captures made up from every code the view acts on, in random order: a
// board's colours, column moves, saves and restores, erases, tabs,
// backspaces, returns, @X and pipe codes, and plain text between them.
std::string generated_capture(unsigned seed) {
    std::mt19937 random(seed);
    // Gives 0 to n - 1. A plain remainder is used because the results of the standard
    // distributions differ between libraries.
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    const int sgr_codes[] = {0, 1, 22, 5, 25, 7, 27, 30, 31, 32, 33, 34, 35, 36, 37, 39,
                             40, 41, 42, 43, 44, 45, 46, 47, 49, 90, 91, 93, 94, 96, 97};
    // Two pipe codes at the front are enough for pipe codes to act in the listing. With an even
    // seed it depends on what the draws bring.
    std::string capture = seed % 2 ? "|07|15" : "";  // half of them pipe-coded
    // 12 to 19 lines, which stays below the 23 rows that expect_terminal_rows accepts.
    int rows = 12 + pick(8);
    for (int row = 0; row < rows; ++row) {
        // Starts afresh on each line, so a restore is made only after a save on the same line.
        bool saved = false;
        int items = 4 + pick(10);
        for (int i = 0; i < items; ++i) {
            // The draw is 0 to 12. Colours have two of the thirteen values, and 12 has no case of
            // its own and falls to the plain words.
            switch (pick(13)) {
            case 0: case 1: {
                std::string params;
                // None to three parameters. With none the sequence is ESC [ m, which is a reset.
                for (int n = pick(4); n > 0; --n)
                    params += std::to_string(sgr_codes[pick((int)(sizeof sgr_codes / sizeof *sgr_codes))]) +
                              (n > 1 ? ";" : "");
                capture += csi(params + "m");
                break;
            }
            // Columns run to 85, so some moves aim beyond the last column and must stop there.
            case 2: capture += csi(std::to_string(1 + pick(85)) + "G"); break;
            // The row is random as well, although the view takes only the column from this
            // sequence.
            case 3: capture += csi(std::to_string(1 + pick(23)) + ";" + std::to_string(1 + pick(82)) + "H"); break;
            case 4:
                if (saved) capture += csi("u");
                else capture += csi("s");
                // Save and restore take turns within the line.
                saved = !saved;
                break;
            case 5: capture += csi(std::string(pick(2) ? "" : "0") + "K"); break;
            case 6: capture += csi(pick(2) ? "1K" : "2K"); break;
            case 7: capture += csi(std::to_string(pick(12)) + (pick(2) ? "C" : "D")); break;
            case 8: capture += pick(2) ? "\t" : "\b\b"; break;
            case 9: capture += pick(3) ? "\r" : ""; break;
            // A return comes in two draws of three; the third adds nothing.
            case 10: {
                const char digits[] = "0123456789ABCDEFabcdef";
                // The 22 digits include both cases of A to F, as both are accepted after the
                // capital X.
                capture += std::string("@X") + digits[pick(22)] + digits[pick(22)];
                break;
            }
            case 11: {
                int n = pick(26);
                // 0 to 25, padded to two digits. 24 and 25 are past the last pipe code and must
                // stay as text.
                capture += "|" + std::string(n < 10 ? "0" : "") + std::to_string(n);
                break;
            }
            default: {
                // "@" and "|1" are beginnings of codes. The next item may complete one: "|1"
                // followed by "12345" reads as the code |11 and then "2345".
                const char* words[] = {"FILE.ZIP", "12345", "07-01-89", "a description", " ", "@", "|1", "ok!"};
                capture += words[pick(8)];
                break;
            }
            }
        }
        // The line feed matters: without one in the first 4 KB the view would take each lone CR
        // above as a line end.
        capture += "\r\n";
    }
    return capture;
}

class generated_capture_view : public pick_test, public ::testing::WithParamInterface<unsigned> {};

TEST_P(generated_capture_view, cells) {
    std::string listing = generated_capture(GetParam());
    write_file("list.txt", listing);
    screen_model shown;
    // Nothing is tagged here; random text gives no name to expect, so only the cells are compared.
    run_kelvor({"g", "/"}, key_script().line("list.txt").then([&] { shown = screen_model::of_sim(); }));
    expect_terminal_rows(listing, shown);
}

// Range leaves out its end, so the seeds are 0 to 23, half of them odd.
INSTANTIATE_TEST_SUITE_P(seeds, generated_capture_view, ::testing::Range(0u, 24u));

class capture_listing : public pick_test {};

// The listing is read 512 bytes at a time: sequences that begin in one read
// and end in the next are still one sequence.
TEST_F(capture_listing, sequences_across_two_reads) {
    std::string filler;
    // Ten lines of 51 bytes. ESC and "[" then take offsets 510 and 511, the last two of the first
    // read, and "1;33m" opens the second.
    for (int i = 0; i < 10; ++i) filler += std::string(50, 'f') + "\n";  // 510 bytes
    std::string listing = filler + csi("1;33m") + "YEL.ZIP\n";            // ESC [ | 1;33m
    // The listing has 525 bytes at this point, so 497 g's and a line feed bring it to 1023. The
    // "@" is then the last byte of the second read and "X1F" comes with the third.
    listing += std::string(1024 - listing.size() - 2, 'g') + "\n" + "@X1FW.ZIP\n";  // @ | X1F
    // Guards the sums above: if the text before it changes length, the code no longer straddles
    // the two reads and the test would prove nothing.
    ASSERT_EQ(listing.substr(1023, 1), "@");
    write_file("list.txt", listing);
    screen_model shown;
    run_kelvor({"g", "/"}, key_script().line("list.txt").then([&] { shown = screen_model::of_sim(); }));
    // Row index 10 is the eleventh row, right after the ten filler lines.
    EXPECT_EQ(shown.ch[10][0], 'Y');
    // 1;33 is bright yellow on black. Had the sequence been split, its tail would show as text.
    EXPECT_EQ(shown.attr[10][0], 0x0E);
    // The long line of g's is over 80 columns, so the row of W.ZIP is looked for and not assumed.
    int w_row = 0;
    for (int r = 0; r < 23; ++r)
        if (shown.ch[r][0] == 'W') w_row = r;
    // Also fails when no W was found, as w_row is then still 0.
    ASSERT_GT(w_row, 11);
    EXPECT_EQ(shown.attr[w_row][0], 0x1F);
}

TEST_F(capture_listing, colour_carries_to_the_next_page) {
    // Set once, before the first line, so any colour on page 2 must have been carried there.
    std::string listing = csi("1;35m");
    for (int i = 1; i <= 30; ++i) listing += "line" + std::to_string(i) + "\n";
    write_file("list.txt", listing);
    uint8_t second_page = 0, rewound = 0;
    // 30 lines do not fit in 23 rows, so Enter brings up a second page; its top left cell is read
    // while it is showing.
    key_script script = key_script().line("list.txt").enter().then([&] { second_page = sim_attr(0, 0); });
    script.type("R").then([&] { rewound = sim_attr(0, 0); });
    run_kelvor({"g", "/"}, script);
    // 1;35 is bright magenta, 0x0D as an attribute.
    EXPECT_EQ(second_page, 0x0D);
    EXPECT_EQ(rewound, 0x0D) << "the listing's first bytes set it again";
}

TEST_F(capture_listing, r_starts_again_from_the_view_colour) {
    // The colour set at the end of page 1 is gone after R: the first line
    // is drawn in the view's colour again.
    std::string listing = "first\n";
    for (int i = 2; i <= 23; ++i) listing += "line" + std::to_string(i) + "\n";
    listing += csi("1;31m") + "red\n";
    write_file("list.txt", listing);
    uint8_t before = 0, after = 0;
    key_script script = key_script().line("list.txt").enter().then([&] { before = sim_attr(0, 0); });
    script.type("R").then([&] { after = sim_attr(0, 0); });
    run_kelvor({"g", "/"}, script);
    // Shows that red was in force before R, so the next check sees a colour that really had to be
    // dropped.
    EXPECT_EQ(before, 0x0C);
    EXPECT_EQ(after, view);
}

TEST_F(capture_listing, cr_only_needs_the_first_4_kb_without_a_line_feed) {
    // An LF after the first 4 KB: the CRs of the first 4 KB decide.
    std::string listing;
    while (listing.size() < 4096) listing += "cr.zip\r";
    // 586 names of 7 bytes make 4102, so this line feed falls just outside the 4096 bytes that
    // decide.
    listing += "\n";
    write_file("list.txt", listing);
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    // Taken as returns to column 1, the CRs would have put all the names over each other on one
    // row.
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(row_text(r), "cr.zip") << "row " << r;
}

TEST_F(capture_listing, a_line_feed_in_the_first_4_kb_makes_cr_a_return_to_column_1) {
    write_file("list.txt", "a\rb\nc\r");
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    // "b" is drawn over "a" because the CR only goes back to column 1; as a line end it would have
    // put "b" on row 2.
    EXPECT_EQ(row_text(1), "b");
    EXPECT_EQ(row_text(2), "c");
}

// Codes of a kind act only in a listing whose first 4 KB hold them (one
// @X code, two pipe codes): elsewhere what looks like one is text.
struct code_kind_case {
    const char* name;
    std::string head;  // within the first 4 KB
    std::string line;  // the last line, after them
    std::string shown;
    uint8_t attr;      // of its first cell
};

// The cases come in pairs that differ in the head. In the last one the listing has three pipe
// codes altogether, but only one lies in the first 4 KB, so all stay text. Where codes act, @X1F
// gives the attribute 0x1F and |12 gives 0x0C.
const code_kind_case code_kind_cases[] = {
    {"pcboard_code_in_the_first_4_kb", "@X07head\n", "@X1FA.ZIP\n", "A.ZIP", 0x1F},
    {"pcboard_code_only_after_4_kb", "head\n", "@X1FA.ZIP\n", "@X1FA.ZIP", view},
    {"pipe_codes_in_the_first_4_kb", "|07head|15\n", "|12A.ZIP\n", "A.ZIP", 0x0C},
    {"one_pipe_code_in_the_first_4_kb", "|07head\n", "|12A.ZIP|03\n", "|12A.ZIP|03", view},
};

class code_kinds : public pick_test, public ::testing::WithParamInterface<code_kind_case> {};

TEST_P(code_kinds, decided_by_the_first_4_kb) {
    const code_kind_case& c = GetParam();
    // The head is padded to at least 4096 bytes in lines of 64, which puts the tested line past
    // the part that decides.
    std::string listing = c.head;
    while (listing.size() < 4096) listing += std::string(63, 'f') + "\n";
    for (int i = 0; i < 22 - (int)(listing.size() / 64); ++i) listing += "g\n";
    listing += c.line;
    write_file("list.txt", listing);
    // End goes to the last part of the listing, where the tested line is.
    run_kelvor({"g", "/"}, key_script().line("list.txt").key(key_end));
    // The row on which the last line lands is not fixed, so it is searched for from the bottom up.
    // If it is not there the search stops at row 1, and the comparison below fails and prints that
    // row.
    int row = 23;
    while (row > 1 && row_text(row) != c.shown) --row;
    EXPECT_EQ(row_text(row), c.shown);
    // row_text counts rows from 1 and sim_attr from 0, hence the row - 1.
    EXPECT_EQ(sim_attr(row - 1, 0), c.attr);
}

INSTANTIATE_TEST_SUITE_P(kinds, code_kinds, ::testing::ValuesIn(code_kind_cases),
                         [](const ::testing::TestParamInfo<code_kind_case>& info) { return info.param.name; });

// Put-Pick's listing holds DOS paths: "@X" and hex digits in a directory
// name are the name, not a colour.
TEST_F(capture_listing, put_pick_shows_pcboard_codes_as_they_stand) {
    make_dir("C:\\UP\\@XFER");
    write_file("UP\\@XFER\\A.ZIP", "a");
    std::string row;
    // The row is read before the space tags it and the description is typed.
    key_script script = key_script().line("c:\\up\\@xfer").enter().then([&] { row = row_text(1); });
    run_kelvor({"p", "/"}, script.space().line("d").escape());
    // The folder appears as it was typed and the file name as it is on the disk.
    EXPECT_EQ(row, "c:\\up\\@xfer\\A.ZIP");
    // The entry has the whole path in upper case, with the "@X" still in it, and the description
    // "d".
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\@XFER\\A.ZIP", "d"));
}

}  // namespace
