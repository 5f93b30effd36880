// Get-Pick's prompt and pages, whole screens cell by cell.
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"
#include "tests/support/case_name.h"

namespace {

// Compares Get-Pick's screens with models built cell by cell, characters and colours both. A test
// writes a listing, runs a key script that opens it and presses further keys, and then checks the
// screen as the last key left it. page_screen builds the expected page from a list of rows and the
// colour the window was cleared in, which differs between the first page and later ones. The
// prompt, rewinding, files that do not open and a listing of random bytes have tests of their own.
const uint8_t listing_attr = 0x0A;      // light green on black
const uint8_t end_attr = 0x0B;          // light cyan on black
const uint8_t help_attr = 0x0D;         // light magenta on black
const uint8_t first_clear_attr = 0x0C;  // the prompt's colour is still in force
const uint8_t later_clear_attr = 0x0A;  // the colour of the last line shown
const char end_row[] = "\x01end";       // marks the row of the end message

// Both ends are included, and each line gets its line feed, the last one too, so the listing ends
// at the start of a line and the end message is due after it.
std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The screen of a list page: rows from 1, the rest of the window blank.
screen_model page_screen(const std::vector<std::string>& rows, uint8_t clear_attr) {
    screen_model screen(clear_attr);
    // Row 25 lies outside the list window, so the clear colour is taken off it again before the
    // help bar goes in. The bar is 79 long, which leaves column 80 a blank in 0x07.
    screen.fill(25, 1, 80, ' ', 0x07).put(25, 1, help_bar_text(), help_attr);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The marker keeps the message apart from a listing line with the same words, which would
        // be expected in the listing's green.
        if (rows[i] == end_row)
            screen.put((int)i + 1, 1, "end of file", end_attr);
        else
            screen.put((int)i + 1, 1, rows[i], listing_attr);
    }
    return screen;
}

class get_pick_page : public pick_test {};

TEST_F(get_pick_page, prompt_screen_and_cursor) {
    run_kelvor({"g", "/"}, key_script());
    screen_model screen(0x07);
    screen.put(25, 1, help_bar_text(), help_attr)
        .put(5, 5, "Enter filename to load ==>>", 0x0F)
        .put(6, 1, " ", 0x0F)
        .put(6, 2, "       <ENTER> quits", 0x0C);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 5);
    // The prompt takes 27 columns from column 5 and so ends at 31; typing starts after two blank
    // columns.
    EXPECT_EQ(cursor_col_now(), 34);
    // page_screen and the loops over 79 columns rely on this length.
    EXPECT_EQ(help_bar_text().size(), 79u);
}

struct page_case {
    const char* name;
    std::string listing;
    int enters;  // ENTER presses after the first page
    // An empty string stands for a row that shows only the clear, whether it is a blank line or
    // lies below the end message.
    std::vector<std::string> rows;
};

std::string repeat(char c, int n) { return std::string(n, c); }
// The alphabet repeats every 26, so a split in the wrong place shows: letters(85).substr(80) is
// "cdefg", since 80 is 2 past 78.
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (char)('a' + i % 26);
    return s;
}

// The rows that numbered_lines produces for the same range, without the line feeds.
std::vector<std::string> lines_rows(int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("line " + std::to_string(i));
    return rows;
}
// Joins row lists inside the table below. The left side is a copy, so neither operand changes.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A page takes 23 rows, so 30 line feeds leave seven blank rows and the end message for page 2.
// The end message needs a row of its own: after exactly 23 lines, or after a last line without a
// line end, it comes only with the next ENTER. An 0x1A byte ends the listing and what follows it
// is not shown.
const page_case page_cases[] = {
    {"empty_listing", "", 0, {end_row, ""}},
    {"exactly_23_lines", numbered_lines(1, 23), 0, lines_rows(1, 23)},
    {"exactly_23_lines_then_enter", numbered_lines(1, 23), 1, {end_row, ""}},
    {"enter_after_end_again", numbered_lines(1, 2), 2, {end_row, ""}},
    {"second_page", numbered_lines(1, 25), 1, lines_rows(24, 25) + std::vector<std::string>{end_row, ""}},
    // A line of 80 fills its row; the next line takes the next row.
    {"exact_80_line", repeat('x', 80) + "\nnext\n", 0, {repeat('x', 80), "next", end_row, ""}},
    {"exact_80_line_cr_lf", repeat('x', 80) + "\r\nnext\r\n", 0, {repeat('x', 80), "next", end_row, ""}},
    {"line_over_80", letters(85) + "\n", 0, {letters(80), letters(85).substr(80), end_row, ""}},
    {"line_over_160", letters(170) + "\n", 0,
     {letters(80), letters(160).substr(80), letters(170).substr(160), end_row, ""}},
    {"blank_lines", "a\n\n\nb\n", 0, {"a", "", "", "b", end_row, ""}},
    {"blank_lines_count", repeat('\n', 30), 1, {"", "", "", "", "", "", "", end_row, ""}},
    {"last_line_without_end", "a\nb", 0, {"a", "b"}},
    {"last_line_without_end_then_enter", "a\nb", 1, {end_row, ""}},
    {"end_of_file_byte", "a\nb\x1A" "c\nd\n", 0, {"a", "b"}},
    {"end_of_file_byte_at_line_start", "a\n\x1A" "c\n", 0, {"a", end_row, ""}},
    {"cr_lf_line_ends", "a\r\nb\r\n", 0, {"a", "b", end_row, ""}},
    {"mixed_line_ends", "a\r\nb\nc", 0, {"a", "b", "c"}},
    {"lone_cr_back_to_column_1", "abc\rX\n", 0, {"Xbc", end_row, ""}},
    {"percent_signs_as_they_stand", "50% off\n%s%d%%\n", 0, {"50% off", "%s%d%%", end_row, ""}},
    {"zero_byte_dropped", bytes("ab\0cd\n", 6), 0, {"abcd", end_row, ""}},
    {"pushed_back_rest_begins_next_page", numbered_lines(1, 22) + letters(85) + "\n", 1,
     {letters(85).substr(80), end_row, ""}},
};

class get_pick_pages : public pick_test, public ::testing::WithParamInterface<page_case> {};

TEST_P(get_pick_pages, screen) {
    const page_case& c = GetParam();
    write_file("list.txt", c.listing);
    run_kelvor({"g", "/"}, key_script().line("list.txt").enter(c.enters));
    // Pages after the first are expected on a light green clear, which shows in the cells past the
    // end of each line.
    EXPECT_TRUE(screen_matches(page_screen(c.rows, c.enters ? later_clear_attr : first_clear_attr)));
    // A new page puts the row cursor back at the top, where the next tag would be taken.
    EXPECT_EQ(cursor_row_now(), 1);
    EXPECT_EQ(cursor_col_now(), 1);
}

INSTANTIATE_TEST_SUITE_P(cases, get_pick_pages, ::testing::ValuesIn(page_cases),
                         [](const ::testing::TestParamInfo<page_case>& info) { return info.param.name; });

TEST_F(get_pick_page, full_rows_take_one_row_each) {
    // 23 lines of exactly 80 characters: 23 rows, nothing scrolls, and the
    // help bar below stays.
    std::string listing;
    std::vector<std::string> rows;
    // The 24th line is there to show that the page stops at 23. It is in the listing but not among
    // the expected rows.
    for (int i = 1; i <= 24; ++i) {
        listing += std::string(80, (char)('A' + i - 1)) + "\r\n";
        if (i <= 23) rows.push_back(std::string(80, (char)('A' + i - 1)));
    }
    write_file("list.txt", listing);
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    EXPECT_TRUE(screen_matches(page_screen(rows, first_clear_attr)));
}

TEST_F(get_pick_page, pushed_back_character_is_dropped_by_rewind) {
    write_file("list.txt", numbered_lines(1, 22) + letters(85) + "\n");
    // Page 1 ends after 80 of the 85 letters, with "cdefg" still to come. Were that rest kept
    // through R, it would open the first page again, push the other lines down and change what
    // ENTER shows.
    run_kelvor({"g", "/"}, key_script().line("list.txt").type("R").enter());
    EXPECT_TRUE(screen_matches(page_screen({letters(85).substr(80), end_row, ""}, later_clear_attr)));
}

struct rewind_case {
    const char* what;
    // A BIOS key word, scan code in the high byte and character in the low one: 0x1372 is the R
    // key giving a small r.
    uint16_t key;
};

const rewind_case rewind_cases[] = {{"r", 0x1372}, {"upper_R", 0x1352}, {"Insert", key_insert}};

class get_pick_rewind : public pick_test, public ::testing::WithParamInterface<rewind_case> {};

TEST_P(get_pick_rewind, shows_the_first_page_again) {
    write_file("list.txt", numbered_lines(1, 30));
    // The cursor is moved down first so that the check for row 1 shows that the rewind resets it.
    run_kelvor({"g", "/"}, key_script().line("list.txt").enter().down(3).key(GetParam().key));
    // The same lines as the first time, but on the later clear colour, as the prompt's colour is
    // no longer in force.
    EXPECT_TRUE(screen_matches(page_screen(lines_rows(1, 23), later_clear_attr)));
    EXPECT_EQ(cursor_row_now(), 1);
}

INSTANTIATE_TEST_SUITE_P(keys, get_pick_rewind, ::testing::ValuesIn(rewind_cases), name_from_what());

TEST_F(get_pick_page, name_that_cannot_be_opened_shows_an_empty_listing) {
    run_kelvor({"g", "/"}, key_script().line("nosuch.lst"));
    EXPECT_TRUE(screen_matches(page_screen({end_row, ""}, first_clear_attr)));
}

TEST_F(get_pick_page, open_refused_by_dos_shows_an_empty_listing) {
    write_file("list.txt", "a\n");
    // The file exists and has a line in it, so an empty page can only come from the refused open.
    sim_fail_open("LIST.TXT");
    run_kelvor({"g", "/"}, key_script().line("list.txt"));
    EXPECT_TRUE(screen_matches(page_screen({end_row, ""}, first_clear_attr)));
}

TEST_F(get_pick_page, binary_listing_stays_inside_the_list_window) {
    // Every byte value, many times over, with no line ends to speak of.
    std::string listing;
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    uint32_t x = 12345;
    for (int i = 0; i < 40000; ++i) {
        x = x * 1103515245u + 12345u;
        // The byte comes from the middle of the word because the low bits of such a generator
        // repeat after a short cycle.
        char c = (char)(x >> 16);
        if (c == 0x1A) c = 0x1B;  // keep going to the end
        listing += c;
    }
    write_file("list.bin", listing);
    key_script script;
    script.line("list.bin");
    // Eighty pages are 1840 rows, well over the 500 that 40,000 plain characters fill at 80
    // columns, so the run ends beyond the end of the listing.
    for (int page = 0; page < 80; ++page) {
        // Runs on each page before its ENTER, so a page that writes over the help bar is caught
        // even if a later one would repair it. A failed ASSERT leaves only this lambda, and the
        // script goes on.
        script.then([] {
            ASSERT_EQ(sim_row_text(24), help_bar_text() + " ");
            for (int c = 0; c < 79; ++c) ASSERT_EQ(sim_attr(24, c), help_attr);
        });
        script.enter();
    }
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(row_text(1), "end of file");
}

}  // namespace
