// The options menu: its screen and clock, its keys, C and O, and ESC back to
// the main menu.
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

using options_menu_test = shell_test;

const screen_model& main_menu() {
    // Built at the first call and kept for the whole run, so the reference handed out stays valid
    // for every test that uses it.
    static const screen_model menu = main_menu_screen(start_clock);
    return menu;
}

screen_model options_screen(bool with_clock) {
    return with_options_menu(main_menu(), with_clock ? start_clock : "");
}

// O is taken in pass 2 of the main loop with the count at 1; the options
// loop draws its clock when the count reaches 18, in its 17th pass. The
// script then waits in the options loop with its clock shown.
key_script open_options() {
    key_script script;
    script.passes(1).type("o").passes(17);
    return script;
}

TEST_F(options_menu_test, DrawsItsBoxAndItemsAndItsClockOnceTheSharedCountReachesEighteen) {
    key_script script;
    // One pass fewer than open_options. The count is 1 when O is taken, so 16 passes bring it to
    // 17 and no clock shows; the pass after that makes it 18 and draws.
    script.passes(1).type("o").passes(16);
    script.then([] { EXPECT_TRUE(screen_matches(options_screen(false))); }).passes(1);
    script.then([] { EXPECT_TRUE(screen_matches(options_screen(true))); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    int row, col;
    sim_cursor(&row, &col);
    // Twenty columns on from the clock's first column, as in the main menu: 18 + 20 = 38 here, 15
    // + 20 = 35 there.
    EXPECT_EQ(row, 17);  // column 38 of row 18
    EXPECT_EQ(col, 37);
}

TEST_F(options_menu_test, EscapeBringsBackTheMainMenuWithTheOptionsBoxEdgesBlack) {
    key_script script = open_options();
    script.key(key_escape).then([] {
        EXPECT_TRUE(screen_matches(after_restore_main_menu(options_screen(true), main_menu())));
    });
    // Main menu keys work again.
    script.type("d").passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    // The empty file proves that the main loop took the D, since the options loop ignores that
    // letter.
    EXPECT_EQ(read_file("bimodem.pth"), "");
    screen_model expected = main_menu();
    // The options rectangle spans columns 9-51 and rows 4-19, but the menu area put back ends at
    // column 49 and row 18. What stays black is columns 50-51 beside it and row 19 below it.
    expected.fill(50, 4, 51, 19, ' ', 0x00).fill(9, 19, 51, 19, ' ', 0x00);
    EXPECT_TRUE(screen_matches(expected));
}

class options_ignored_key_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(options_ignored_key_test, MainMenuLettersDoNothingHere) {
    key_script script = open_options();
    script.type(GetParam()).passes(2);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(read_file("bimodem.pth"), "<missing>");
    EXPECT_TRUE(screen_matches(options_screen(true)));
}

INSTANTIATE_TEST_SUITE_P(Keys, options_ignored_key_test,
                         ::testing::Values("p", "g", "e", "d", "t", "v", "j", "s", "P", "G", "E", "D",
                                           "T", "V", "J", "S", "x", "/"));

TEST_F(options_menu_test, ExtendedKeysDoNothingHere) {
    key_script script = open_options();
    script.key(key_f1).key(key_down).key(key_alt_x).passes(2);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(screen_matches(options_screen(true)));
}

class configure_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(configure_test, RunsBimodemSetUpAndPutsBackOnlyTheOptionsArea) {
    // Filling every cell with a mark makes visible which cells KELVOR writes after the command
    // returns; the rest must still hold the mark.
    on_command = [](const command_run&) {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) sim_set_cell(r, c, 'C', 0x1E);
    };
    key_script script = open_options();
    script.type(GetParam()).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].tail, tail_for("bimodem /i"));
    screen_model expected(0x1E, 'C');
    // Columns 5-51 and rows 2-19 take in both boxes, from the main menu's top left corner to the
    // bottom right of the options rectangle. Row 1, rows 20-25, columns 1-4 and columns 52-80 keep
    // the C cells.
    expected.copy(options_screen(true), 5, 2, 51, 19);
    EXPECT_TRUE(screen_matches(expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, configure_test, ::testing::Values("c", "C"));

class syntax_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(syntax_test, ShowsBimodemSyntaxOnABlankScreenThenTheOptionsMenuOnABlankScreen) {
    on_command = [](const command_run&) { sim_set_cell(0, 0, 'S', 0x07); };
    screen_model prompt(0x06);
    prompt.put(1, 1, "S", 0x07).put(25, 30, " Any key to continue", 0x0C);
    key_script script = open_options();
    script.type(GetParam()).then([prompt] { EXPECT_TRUE(screen_matches(prompt)); });
    // The prompt's key, H, is not taken by the options menu afterwards.
    script.type("h").passes(3);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].tail, tail_for("bimodem /?"));
    // The S is gone and the blanks carry 0x0C, the prompt's colour: the screen is cleared once
    // more after the key, before the options area goes back.
    screen_model expected(0x0C);
    expected.copy(options_screen(true), 5, 2, 51, 19);
    EXPECT_TRUE(screen_matches(expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, syntax_test, ::testing::Values("o", "O"));

}  // namespace
