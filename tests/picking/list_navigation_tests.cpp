// The list view's PgDn, PgUp, Home, End and find ("/"), in Get-Pick and
// Put-Pick: the pages they show, row by row, and the cursor.
#include <string>
#include <vector>

#include "picking/list_view.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"
#include "tests/support/case_name.h"

namespace {

// Plays key presses into the list view over listings written for each test, then compares the
// screen the run leaves with rows computed here. A fixture writes the listing, opens it through
// Get-Pick and sends the keys; tables of cases drive it for paging, End, find and long walks back,
// and single tests cover prompts, messages and block edges. Expected pages are built from line
// numbers, so the sums rest on 23 lines to a page. What a later key would wipe has to be copied by
// a step inside the key script.
const char end_row[] = "end of file";

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The rows a page shows: lines from..to, then the end message and its
// empty row when with_end.
std::vector<std::string> page_rows(int from, int to, bool with_end = false) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("line " + std::to_string(i));
    if (with_end) rows.insert(rows.end(), {end_row, ""});
    return rows;
}

std::vector<std::string> end_page() { return {end_row, ""}; }

// The list window as it stands, rows 1-24 without trailing blanks, cut
// after the last row that shows anything.
std::vector<std::string> shown_rows() {
    std::vector<std::string> rows;
    // Rows count from 1 here. Empty rows inside a page are kept, since the loop below cuts from
    // the bottom and stops at the first row with text.
    for (int r = 1; r <= list_window_rows(); ++r) rows.push_back(row_text(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Joins two pieces of a page. The first is taken by value, so the append changes a copy and both
// arguments stay as they were.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The window rows that showing these lines leaves: each line has a row of
// its own, one of 80 characters included; trailing empty rows cut.
std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
    // shown_rows() cuts the screen the same way; without this the empty row after the end message
    // would make equal pages differ in length.
    std::vector<std::string> rows = lines;
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// "/", the text, ENTER.
key_script find(const std::string& text) {
    return key_script().type("/").line(text);
}

class list_navigation : public pick_test {
protected:
    // The file name answers the prompt, and the keys follow in the same script, so they start on
    // the first page with the cursor on row 1. The run is over when this returns: checks made
    // afterwards read the last screen and cursor.
    void run_get_pick(const std::string& listing, const key_script& keys) {
        write_file("list.txt", listing);
        run_kelvor({"g", "/"}, key_script().line("list.txt").append(keys));
    }
};

struct key_case {
    const char* name;
    key_script keys;  // after the first page is shown
    std::vector<std::string> rows;
    // Counted from 1. A new page puts the cursor on row 1, while a missed or abandoned find leaves
    // it: three downs before a miss give 4.
    int cursor_row;
};

// A listing of 100 lines: pages of ENTER begin at lines 1, 24, 47, 70, 93.
const key_case key_cases[] = {
    {"first_page", key_script(), page_rows(1, 23), 1},
    {"page_down_is_enter", key_script().key(key_page_down), page_rows(24, 46), 1},
    {"page_down_twice", key_script().key(key_page_down, 2), page_rows(47, 69), 1},
    {"page_up_after_page_down", key_script().key(key_page_down).key(key_page_up), page_rows(1, 23), 1},
    {"page_up_once_of_three",
     key_script().enter(3).key(key_page_up), page_rows(47, 69), 1},
    {"page_up_back_to_the_first",
     key_script().enter(3).key(key_page_up, 3), page_rows(1, 23), 1},
    {"page_up_on_the_first_stays", key_script().key(key_page_up, 2), page_rows(1, 23), 1},
    {"page_up_from_the_end_message",
     key_script().enter(5).key(key_page_up), page_rows(93, 100, true), 1},
    {"enter_after_page_up_goes_on", key_script().enter(2).key(key_page_up).enter(), page_rows(47, 69), 1},
    {"home_is_rewind", key_script().enter(2).key(key_home), page_rows(1, 23), 1},
    {"page_up_after_home_is_the_page_before_the_jump",
     key_script().enter(2).key(key_home).key(key_page_up), page_rows(47, 69), 1},
    {"end_shows_the_last_23_lines", key_script().key(key_end), page_rows(78, 100), 1},
    {"enter_after_end_shows_the_end_message", key_script().key(key_end).enter(), end_page(), 1},
    {"page_up_after_end_is_the_page_before_the_jump",
     key_script().enter().key(key_end).key(key_page_up), page_rows(24, 46), 1},
    {"page_up_twice_across_the_jump",
     key_script().enter().key(key_end).key(key_page_up, 2), page_rows(1, 23), 1},
    {"end_then_home_then_page_up_is_the_end",
     key_script().key(key_end).key(key_home).key(key_page_up), page_rows(78, 100), 1},
    {"end_twice_adds_no_page", key_script().key(key_end, 2).key(key_page_up), page_rows(1, 23), 1},
    {"cursor_goes_to_row_1", key_script().down(5).key(key_page_down), page_rows(24, 46), 1},
    {"find_shows_its_line_first", find("line 50"), page_rows(50, 72), 1},
    {"enter_after_find_goes_on", find("line 50").enter(), page_rows(73, 95), 1},
    {"page_up_after_find_is_the_page_before_it",
     key_script().enter().append(find("line 90")).key(key_page_up), page_rows(24, 46), 1},
    {"find_ignores_case", find("LiNe 77"), page_rows(77, 99), 1},
    {"find_starts_after_the_cursor_row",
     key_script().down(2).append(find("line 3")), page_rows(30, 52), 1},
    {"find_takes_the_line_right_after_the_cursor", key_script().down(2).append(find("line 4")),
     page_rows(4, 26), 1},
    {"find_on_the_last_line", find("line 100"), page_rows(100, 100, true), 1},
    {"find_from_a_found_line_finds_the_next", find("line 1").append(find("line 1")), page_rows(11, 33), 1},
    {"find_miss_keeps_page_and_cursor", key_script().enter().down(3).append(find("line 7x")).key(0x2D78),
     page_rows(24, 46), 4},
    {"find_given_up_with_escape", key_script().down().type("/line 9").escape(), page_rows(1, 23), 2},
    {"find_given_up_with_empty_enter", key_script().down().type("/").enter(), page_rows(1, 23), 2},
    {"find_backspace_mends_the_text", key_script().type("/line 7").key(key_backspace).line("6"),
     page_rows(6, 28), 1},
    {"letters_of_the_paging_codes_do_nothing", key_script().down().type("IQGOiqgo"), page_rows(1, 23), 2},
    {"insert_still_rewinds", key_script().enter().key(key_insert), page_rows(1, 23), 1},
    {"arrows_still_move", key_script().key(key_end).down(2).up(), page_rows(78, 100), 2},
};

class list_navigation_keys : public list_navigation, public ::testing::WithParamInterface<key_case> {};

TEST_P(list_navigation_keys, show_their_page) {
    const key_case& c = GetParam();
    run_get_pick(numbered_lines(1, 100), c.keys);
    EXPECT_EQ(shown_rows(), trimmed(c.rows));
    // By the end of each case the prompt or miss message must have given way to the help bar; the
    // miss case presses one more key for that.
    EXPECT_EQ(row_text(25), help_bar_text());
    EXPECT_EQ(cursor_row_now(), c.cursor_row);
    EXPECT_EQ(cursor_col_now(), 1);
}

// The case names become part of the test names, so within a table they must differ and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, list_navigation_keys, ::testing::ValuesIn(key_cases),
                         [](const ::testing::TestParamInfo<key_case>& info) { return info.param.name; });

// A listing and the page that End shows when pressed on its first page.
struct end_case {
    const char* name;
    std::string listing;
    std::vector<std::string> rows;
};

// The alphabet repeats every 26 letters, which does not divide 80, so the rows of a wrapped line
// differ: the second begins with c (80 % 26 = 2) and the third with e (160 % 26 = 4). A row shown
// twice or skipped would be noticed.
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (char)('a' + i % 26);
    return s;
}

const end_case end_cases[] = {
    {"no_lines", "", end_page()},
    {"one_line", numbered_lines(1, 1), page_rows(1, 1, true)},
    {"one_line_without_its_end", "line 1", page_rows(1, 1)},
    {"23_lines", numbered_lines(1, 23), page_rows(1, 23)},
    {"24_lines", numbered_lines(1, 24), page_rows(2, 24)},
    {"many_lines", numbered_lines(1, 5000), page_rows(4978, 5000)},
    {"last_line_without_its_end", numbered_lines(1, 39) + "line 40", page_rows(18, 40)},
    {"cr_lf_line_ends", "line 1\r\nline 2\r\n", page_rows(1, 2, true)},
    {"end_of_file_byte_ends_the_listing", numbered_lines(1, 30) + "\x1A" + numbered_lines(31, 60), page_rows(8, 30)},
    // Past the first 4 KB, where the text's end is not known at the open.
    {"end_of_file_byte_after_4_kb", numbered_lines(1, 700) + "\x1A" + numbered_lines(701, 900), page_rows(678, 700)},
    // A line of 170 characters shows as three: they count as three of the 23.
    {"long_line_counts_as_rows", numbered_lines(1, 30) + letters(170) + "\n" + numbered_lines(31, 40),
     page_rows(21, 30) + std::vector<std::string>{letters(80), letters(160).substr(80), letters(170).substr(160)} +
         page_rows(31, 40)},
    {"long_line_cut_at_the_top", numbered_lines(1, 30) + letters(170) + "\n" + numbered_lines(31, 51),
     std::vector<std::string>{letters(160).substr(80), letters(170).substr(160)} + page_rows(31, 51)},
};

class list_navigation_end : public list_navigation, public ::testing::WithParamInterface<end_case> {};

TEST_P(list_navigation_end, shows_the_last_23_lines) {
    const end_case& c = GetParam();
    run_get_pick(c.listing, key_script().key(key_end));
    EXPECT_EQ(shown_rows(), trimmed(c.rows));
    EXPECT_EQ(cursor_row_now(), 1);
}

INSTANTIATE_TEST_SUITE_P(cases, list_navigation_end, ::testing::ValuesIn(end_cases),
                         [](const ::testing::TestParamInfo<end_case>& info) { return info.param.name; });

// One find typed on the first page, with the cursor still on the first line, which the search
// therefore skips.
struct find_case {
    const char* name;
    std::string listing;
    std::string text;
    std::vector<std::string> rows;  // empty: not found, the first page stays
};

// Each line takes width + 2 bytes with its CR LF. The width must be no less than the length of the
// "row" text, because the subtraction is unsigned and would wrap to a huge count.
std::string padded_lines(int count, int width) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "row " + std::to_string(i);
        text += line + std::string(width - line.size(), '.') + "\r\n";
    }
    return text;
}

const find_case find_cases[] = {
    {"first_line_searched", numbered_lines(1, 30), "line 2", page_rows(2, 24)},
    {"last_line", numbered_lines(1, 30) + "target", "TARGET", {"target"}},
    {"miss", numbered_lines(1, 30), "line 31", {}},
    {"text_over_a_line_end_is_not_found", "alpha\nbeta\ngamma\n", "betagamma", {}},
    {"text_over_a_cr_lf_is_not_found", "alpha\r\nbeta\r\ngamma\r\n", "beta gamma", {}},
    {"text_within_one_line_is_found", "alpha\nbeta gamma\ndelta\n", "A GAM", {"beta gamma", "delta", end_row, ""}},
    {"cursor_line_itself_is_not_searched", "find me\nother\nfind me too\n", "find me", {"find me too", end_row, ""}},
    {"text_after_the_end_of_file_byte", "a\nb\n\x1Aneedle\n", "needle", {}},
    {"text_after_an_end_of_file_byte_after_4_kb", numbered_lines(1, 700) + "\x1Aneedle\n", "needle", {}},
    {"text_on_the_second_row_of_a_long_line", "x\n" + std::string(80, '-') + "needle\nnext\n", "needle",
     {"needle", "next", end_row, ""}},
    {"text_over_the_break_of_a_long_line", "x\n" + std::string(78, '-') + "needle\nnext\n", "needle",
     {std::string(78, '-') + "ne", "edle", "next", end_row, ""}},
};

class list_navigation_find : public list_navigation, public ::testing::WithParamInterface<find_case> {};

TEST_P(list_navigation_find, shows_the_line_that_holds_the_text) {
    const find_case& c = GetParam();
    // Copied while the script runs, because the x that follows would replace a miss message before
    // the checks could see it.
    std::string row_25_after_find;
    std::vector<std::string> first_page;
    // The x after the find ends the miss message, and is no key of the view.
    run_get_pick(c.listing, key_script()
                                .then([&] { first_page = shown_rows(); })
                                .append(find(c.text))
                                .then([&] { row_25_after_find = row_text(25); })
                                .key(0x2D78));
    if (c.rows.empty()) {
        EXPECT_NE(row_25_after_find.find("not found"), std::string::npos) << row_25_after_find;
        // A miss must leave the page as it was, so it is compared with the copy taken before the
        // find and not with computed rows.
        EXPECT_EQ(shown_rows(), first_page);
        EXPECT_EQ(row_text(25), help_bar_text());
    } else {
        EXPECT_EQ(shown_rows(), trimmed(c.rows));
        // A hit brings the help bar back at once, before the x is pressed.
        EXPECT_EQ(row_25_after_find, help_bar_text());
    }
    // Holds both ways: a hit puts its row at the top, and a miss leaves the cursor where it stood,
    // on row 1.
    EXPECT_EQ(cursor_row_now(), 1);
}

INSTANTIATE_TEST_SUITE_P(cases, list_navigation_find, ::testing::ValuesIn(find_cases),
                         [](const ::testing::TestParamInfo<find_case>& info) { return info.param.name; });

TEST_F(list_navigation, text_across_the_end_of_a_block_is_found) {
    // The search reads blocks of view_work_area_bytes from the line after
    // the cursor's: the text lies across the end of the first one.
    std::string listing = padded_lines(300, 60);
    size_t from = listing.find("row 2"), edge = from + view_work_area_bytes;
    size_t line_start = listing.rfind("row ", edge);
    std::string text = listing.substr(line_start, 50);
    ASSERT_LT(line_start, edge);
    ASSERT_GT(line_start + text.size(), edge);
    run_get_pick(listing, find(text));
    EXPECT_EQ(row_text(1), listing.substr(line_start, 60));
}

// The key that takes the message down is not eaten: Down moves the cursor.
TEST_F(list_navigation, miss_message_stays_until_the_next_key_which_does_what_it_always_does) {
    std::string during, after;
    run_get_pick(numbered_lines(1, 30),
                 key_script().down(2).append(find("nowhere"))
                     .then([&] { during = row_text(25); })
                     .down()
                     .then([&] { after = row_text(25); }));
    EXPECT_NE(during.find("not found"), std::string::npos) << during;
    EXPECT_EQ(after, help_bar_text());
    EXPECT_EQ(shown_rows(), page_rows(1, 23));
    EXPECT_EQ(cursor_row_now(), 4);
}

TEST_F(list_navigation, prompt_on_row_25) {
    std::string prompt;
    run_get_pick(numbered_lines(1, 30), key_script().type("/abc").then([&] { prompt = row_text(25); }));
    EXPECT_EQ(prompt.substr(0, 4), "Find");
    EXPECT_EQ(prompt.substr(prompt.size() - 3), "abc");
    EXPECT_EQ(cursor_row_now(), 25);
    // Columns count from 1 and the row's text has no trailing blanks, so the cursor stands one
    // past the last typed letter.
    EXPECT_EQ(cursor_col_now(), (int)prompt.size() + 1);
}

// A page reached by PgUp, End or find is the very screen ENTER shows there:
// characters, colours and cursor.
TEST_F(list_navigation, pages_reached_otherwise_are_those_of_enter) {
    screen_model by_enter, by_page_up, by_end, by_find;
    int rows[4] = {};
    run_get_pick(numbered_lines(1, 46),
                 key_script().enter().then([&] { by_enter = screen_model::of_sim(); rows[0] = cursor_row_now(); })
                     .enter().key(key_page_up).then([&] { by_page_up = screen_model::of_sim(); rows[1] = cursor_row_now(); })
                     .key(key_home).key(key_end).then([&] { by_end = screen_model::of_sim(); rows[2] = cursor_row_now(); })
                     .key(key_home).append(find("line 24"))
                     .then([&] { by_find = screen_model::of_sim(); rows[3] = cursor_row_now(); }));
    EXPECT_TRUE(screens_match(by_enter, by_page_up));
    EXPECT_TRUE(screens_match(by_enter, by_end));
    EXPECT_TRUE(screens_match(by_enter, by_find));
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[2], 1);
    EXPECT_EQ(rows[3], 1);
}

// Beyond the table of remembered pages, PgUp finds the page before by
// reading from the top: every page back is still the right one.
struct page_back_case {
    int pages_forward;
    int pages_back;
};

class list_navigation_page_back : public list_navigation,
                                  public ::testing::WithParamInterface<page_back_case> {};

TEST_P(list_navigation_page_back, beyond_the_table) {
    const page_back_case& c = GetParam();
    run_get_pick(numbered_lines(1, 2000), key_script().enter(c.pages_forward).key(key_page_up, c.pages_back));
    int page = c.pages_forward - c.pages_back;
    // PgUp on the first page stays there, so 40 forward and 41 back still end on page 0.
    if (page < 0) page = 0;
    EXPECT_EQ(shown_rows(), page_rows(page * 23 + 1, page * 23 + 23));
}

INSTANTIATE_TEST_SUITE_P(cases, list_navigation_page_back,
                         ::testing::Values(page_back_case{40, 1}, page_back_case{40, 32},
                                           page_back_case{40, 33}, page_back_case{40, 39},
                                           page_back_case{40, 41}, page_back_case{70, 50}));

TEST_F(list_navigation, page_up_beyond_the_table_after_a_jump_pages_back_by_23_lines) {
    // A find to line 1000, then 40 pages on: the table holds the last 32
    // page starts, back to line 1184; beyond them each page before is the
    // 23 lines in front, to line 1000 and on past it (not to the page
    // before the find).
    run_get_pick(numbered_lines(1, 2000),
                 find("line 1000").enter(40).key(key_page_up, 42));
    EXPECT_EQ(shown_rows(), page_rows(1000 - 2 * 23, 1000 - 2 * 23 + 22));
}

TEST_F(list_navigation, put_pick_pages_the_same_way) {
    for (int i = 1; i <= 30; ++i) write_file("F" + std::to_string(100 + i) + ".TXT", "x");
    // The empty line accepts the prompt as it stands. 30 files are more than one page, so End
    // moves away and PgUp returns to the first page, where the find starts.
    run_kelvor({"p", "/"}, key_script().line("").key(key_end).key(key_page_up).append(find("F12")));
    // kelvor.dir lists the 30 files in the order DOS finds them; the find
    // goes to the first F12x after the cursor's line.
    std::string first = row_text(1);
    EXPECT_NE(first.find("\\F12"), std::string::npos) << first;
    EXPECT_EQ(row_text(25), help_bar_text());
}

}  // namespace
