// The help pages of the options menu: the page layout, which paragraph
// stands on which lines, how keys turn the pages, and the way back.
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

using help_page_test = shell_test;

// Both line numbers count from 1 and are inclusive: {6, 14} covers nine lines, with the heading on
// the first.
struct paragraph {
    int first, last;      // screen lines
    const char* heading;  // "" for a paragraph without one
};

struct page_layout {
    const char* title;  // in the top border, or null
    std::vector<paragraph> paragraphs;
};

const page_layout pages[] = {
    {nullptr, {{6, 14, "P)ut-Pick:"}, {15, 21, "G)et-Pick:"}}},
    {nullptr, {{3, 15, "BIMODEM.PTH FILE:"}, {16, 22, "E)dit:"}}},
    {nullptr, {{3, 5, "D)elete:"}, {7, 16, "ORBLAX.EXE:"}}},
    {nullptr, {{3, 10, "S)tart:"}, {11, 15, ""}}},
    {"Setting Up Made Easy",
     {{3, 14, "Configure BIMODEM:"}, {15, 21, "Directory Paths:"}, {22, 24, "Options:"}}},
};

// row counts from 1, the sim calls from 0. Taking 76 characters from index 1 drops the borders at
// indexes 0 and 77.
std::string line_text(int row) {
    // Columns 2-77, between the borders.
    return sim_row_text(row - 1).substr(1, 76);
}

// Checks the screen against page n (0-based) of the table above.
void expect_page(int n) {
    SCOPED_TRACE("page " + std::to_string(n + 1));
    const page_layout& page = pages[n];
    // A wrong attribute returns from expect_page at once, so a bad screen does not report up to
    // 2000 cells; the test itself goes on.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(sim_attr(r, c), 0x71) << "row " << r + 1 << " col " << c + 1;

    std::string top = std::string(1, '\xDA') + std::string(76, '\xC4') + '\xBF';
    // The title is exactly 20 characters, so replacing 20 from index 8 keeps the border 78 wide. A
    // title of another length needs another count here.
    if (page.title) top.replace(8, 20, page.title);
    EXPECT_EQ(sim_row_text(0), top + "  ");
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(sim_char(row - 1, 0), 0xB3) << "row " << row;
        EXPECT_EQ(sim_char(row - 1, 77), 0xB3) << "row " << row;
        EXPECT_EQ(sim_row_text(row - 1).substr(78), "  ") << "row " << row;
    }
    EXPECT_EQ(sim_row_text(24), std::string(1, '\xC0') + std::string(76, '\xC4') + '\xD9' + "  ");

    std::string blank(76, ' ');
    EXPECT_EQ(line_text(2), blank);
    bool in_paragraph[26] = {};
    if (n == 0) {
        // The title: indented by seven blanks, the name and the version.
        std::string title = line_text(3);
        in_paragraph[3] = true;
        EXPECT_EQ(title.substr(0, 7), "       ");
        EXPECT_NE(title[7], ' ');
        EXPECT_NE(title.find("KELVOR"), std::string::npos);
        EXPECT_NE(title.find("BIMODEM"), std::string::npos);
        EXPECT_NE(title.find("v 1.3"), std::string::npos);
    }
    for (const paragraph& p : page.paragraphs) {
        std::string first = line_text(p.first);
        // With an empty heading this compares one character only: the line must start with a
        // blank.
        EXPECT_EQ(first.substr(0, 1 + strlen(p.heading)), std::string(" ") + p.heading) << "line " << p.first;
        for (int line = p.first; line <= p.last; ++line) in_paragraph[line] = true;
        for (int line = p.first + 1; line <= p.last; ++line) {
            std::string text = line_text(line);
            if (text == blank) continue;
            EXPECT_EQ(text.substr(0, 2), "  ") << "line " << line;
        }
    }
    for (int line = 2; line <= 24; ++line)
        if (!in_paragraph[line]) {
            EXPECT_EQ(line_text(line), blank) << "line " << line;
        }

    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 24);  // after the last character of line 25: no scroll
    EXPECT_EQ(col, 78);
}

screen_model options_screen() { return with_options_menu(main_menu_screen(start_clock), start_clock); }

screen_model options_back_on_black() {
    screen_model s(0x00);
    s.copy(options_screen(), 5, 2, 51, 19);
    return s;
}

// Opens the options menu and waits there until its clock is shown.
key_script open_options() {
    key_script script;
    script.passes(1).type("o").passes(17);
    return script;
}

class command_summary_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(command_summary_test, ShowsFourPagesOneKeyEachThenTheOptionsMenuOnBlack) {
    key_script script = open_options();
    script.type(GetParam());
    // The checks run later, inside run_kelvor, so page is captured by value; a reference would
    // dangle by then. Each x follows its page's check, and the fourth leaves the help.
    for (int page = 0; page < 4; ++page) script.then([page] { expect_page(page); }).type("x");
    script.then([] { EXPECT_TRUE(screen_matches(options_back_on_black())); });
    // The options menu reacts to its keys as before.
    script.type("c").passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].tail, tail_for("bimodem /i"));
}

INSTANTIATE_TEST_SUITE_P(Keys, command_summary_test, ::testing::Values("h", "H"));

struct turn_case {
    const char* what;
    uint16_t code;
    int page_after;  // 0-based page shown after the key on page 1
};

class page_turn_test : public shell_test, public ::testing::WithParamInterface<turn_case> {};

// An extended key reads as a zero and then its scan code, and each read ends one wait: from page
// index 0, Enter leads to 1 and F1 to 2.
TEST_P(page_turn_test, AnyKeyTurnsOnePageAndAnExtendedKeyTwo) {
    key_script script = open_options();
    script.type("h").key(GetParam().code);
    int page = GetParam().page_after;
    script.then([page] { expect_page(page); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
}

INSTANTIATE_TEST_SUITE_P(Keys, page_turn_test,
                         ::testing::Values(turn_case{"Escape", key_escape, 1}, turn_case{"Enter", key_enter, 1},
                                           turn_case{"F1", key_f1, 2}, turn_case{"Down", key_down, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(help_page_test, ExtendedKeyOnTheLastPageEndsTheHelpAndTheOptionsMenuTakesNoKey) {
    key_script script = open_options();
    // h shows the first page and three x lead to the fourth, where F1 is taken whole. The two
    // passes give the menu time to read a leftover scan code, which must not happen.
    script.type("hxxx").key(key_f1).passes(2);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(screen_matches(options_back_on_black()));
    EXPECT_TRUE(commands.empty());
}

TEST_F(help_page_test, SetUpPageCarriesItsTitleAndOneKeyEndsIt) {
    key_script script = open_options();
    script.type("?").then([] { expect_page(4); }).type("q").passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(screen_matches(options_back_on_black()));
}

TEST_F(help_page_test, EscapeAfterTheHelpGoesBackToTheMainMenu) {
    key_script script = open_options();
    script.type("?x").passes(1).key(key_escape).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    // The base is the black screen the help leaves, not a fresh menu: Escape puts back only the
    // saved menu area.
    screen_model expected = after_restore_main_menu(options_back_on_black(), main_menu_screen(start_clock));
    EXPECT_TRUE(screen_matches(expected));
}

}  // namespace
