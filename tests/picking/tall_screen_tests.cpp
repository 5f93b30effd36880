// KELVOR started over a taller text screen (28, 43 or 50 rows): the list
// views use every row but the last, the help bar stands on the last row, a
// page holds the rows less two, and the screen keeps its rows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"

namespace {

// Starts the program on screens of 25, 28, 43 and 50 rows and checks that its views follow the
// height they find. The fixture sets the video mode, loads a font and fills the screen with
// leftover text; each test then feeds keys and reads cells, often from steps inside the script,
// while a page is still up. sim_row_text counts rows from 0 and cursor_row_now from 1, so the same
// number means different rows in the two. The 25-row case keeps the ordinary screen under the same
// rules.
std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// Screen rows come padded with blanks, so an empty row becomes "" and a filled one can be compared
// with plain text.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct tall_case {
    const char* name;
    uint8_t font;       // int 10h AX=11xxh, BL=0
    int scan_lines;     // chosen before mode 3
    int rows, page_lines;
};

// The rows are the scan lines divided by the font's height, rounded down: 350 lines in an 8-line
// font give 43, and 400 give 50. page_lines is always two less.
const tall_case tall_cases[] = {
    {"rows_25", 0x14, 400, 25, 23},
    {"rows_28", 0x11, 400, 28, 26},
    {"rows_43", 0x12, 350, 43, 41},
    {"rows_50", 0x12, 400, 50, 48},
};

class tall_screen : public pick_test, public ::testing::WithParamInterface<tall_case> {
protected:
    // The order matters: the scan lines take effect at the next mode set, and the mode set loads
    // its own font, so the wanted font has to come last. If the height is wrong, the assertion
    // ends the test before its body runs.
    void SetUp() override {
        pick_test::SetUp();
        const tall_case& c = GetParam();
        sim_video_select_scan_lines(c.scan_lines);
        sim_set_video_mode(3);
        sim_video_load_rom_font(c.font);
        ASSERT_EQ(sim_rows(), c.rows);
        // What the terminal program left on every row.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < 80; ++col) sim_set_cell(r, col, 'x', 0x1E);
    }

    // On 25 rows the page fills indexes 0 to 22, index 23 stays blank and 24 holds the help bar.
    void expect_page(int first_line) const {
        const tall_case& c = GetParam();
        for (int r = 0; r < c.page_lines; ++r)
            EXPECT_EQ(trimmed(sim_row_text(r)), "line " + std::to_string(first_line + r)) << "row " << r + 1;
        EXPECT_EQ(trimmed(sim_row_text(c.page_lines)), "") << "the row under the page";
        EXPECT_EQ(trimmed(sim_row_text(c.rows - 1)), help_bar_text()) << "the help bar on the last row";
        EXPECT_EQ(sim_attr(c.rows - 1, 0), 0x0D);
    }
};

TEST_P(tall_screen, get_pick_pages_the_rows_less_two_with_the_help_bar_on_the_last_row) {
    const tall_case& c = GetParam();
    write_file("list.txt", numbered_lines(1, 200));
    key_script script;
    script.line("list.txt").then([this] { expect_page(1); });
    script.enter().then([this, &c] { expect_page(1 + c.page_lines); });
    // More steps than the page has rows, so the cursor must stop on the row above the help bar and
    // not enter it.
    script.down(c.rows).then([&c] { EXPECT_EQ(cursor_row_now(), c.rows - 1); });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(sim_rows(), c.rows);
    EXPECT_EQ(sim_video_mode(), 3);
}

// The list has exactly one page of names, and page_lines - 1 steps reach the last: F23.ZIP on 25
// rows. The digits belong to the name, so no size is found and the file counts as unknown.
TEST_P(tall_screen, a_tag_on_the_last_list_row_takes_that_row) {
    const tall_case& c = GetParam();
    std::string listing;
    for (int i = 1; i <= c.page_lines; ++i) listing += "f" + std::to_string(i) + ".zip\n";
    write_file("list.txt", listing);
    run_kelvor({"g", "/"}, key_script().line("list.txt").down(c.page_lines - 1).space());
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("F" + std::to_string(c.page_lines) + ".ZIP"));
    // The price until the next key: the row gives no size.
    EXPECT_EQ(trimmed(sim_row_text(c.rows - 1)), "0 files, 0 bytes + 1 of unknown size");
}

TEST_P(tall_screen, esc_clears_every_row_below_the_menu_and_leaves_the_rows_as_they_were) {
    const tall_case& c = GetParam();
    write_file("list.txt", numbered_lines(1, 10));
    run_kelvor({"g", "/"}, key_script().line("list.txt").escape());
    EXPECT_NE(trimmed(sim_row_text(1)), "") << "the main menu";
    // The menu fits in 25 rows, so whatever the list drew below must be gone; on 25 rows the loop
    // has nothing to check.
    for (int r = 25; r < c.rows; ++r) EXPECT_EQ(trimmed(sim_row_text(r)), "") << "row " << r + 1;
    EXPECT_EQ(sim_rows(), c.rows);
}

TEST_P(tall_screen, put_pick_lists_over_every_row_but_the_last) {
    const tall_case& c = GetParam();
    std::string cfg(41, '\0');
    cfg += "C:\\UP    rest";
    write_file("BIMODEM.CFG", cfg);
    std::filesystem::create_directory(folder + "/UP");
    // Sixty files overfill even the 48-line page. Numbering from 101 keeps the names equally long,
    // so name order and creation order agree and row r must show 101 + r.
    for (int i = 1; i <= 60; ++i) write_file("UP/F" + std::to_string(100 + i) + ".TXT", "x");
    run_kelvor({"p", "/"}, key_script().enter().then([&c] {
        for (int r = 0; r < c.page_lines; ++r)
            EXPECT_EQ(trimmed(sim_row_text(r)), "C:\\UP\\F" + std::to_string(101 + r) + ".TXT")
                << "row " << r + 1;
        EXPECT_EQ(trimmed(sim_row_text(c.page_lines)), "");
        EXPECT_EQ(trimmed(sim_row_text(c.rows - 1)), help_bar_text());
    }));
}

// The fixture left an x in every cell, so blank rows below the 25th show that the menu cleared the
// full height.
TEST_P(tall_screen, the_main_menu_clears_every_row_and_stays_where_it_is) {
    const tall_case& c = GetParam();
    run_kelvor({"2", "9600"}, key_script());
    EXPECT_NE(trimmed(sim_row_text(1)), "");
    for (int r = 25; r < c.rows; ++r) EXPECT_EQ(trimmed(sim_row_text(r)), "") << "row " << r + 1;
    EXPECT_EQ(sim_rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(screens, tall_screen, ::testing::ValuesIn(tall_cases),
                         [](const ::testing::TestParamInfo<tall_case>& info) { return info.param.name; });

}  // namespace
