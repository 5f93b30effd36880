// G, P and S of the main menu: each saves the menu area first and hands
// over to its dialogue, which comes back through the main menu's restore.
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

using picking_command_test = shell_test;

// The menu area as the main menu screen holds it, in the cell buffer layout.
std::vector<uint8_t> saved_menu_area(const screen_model& s) {
    std::vector<uint8_t> cells;
    for (int row = 2; row <= 18; ++row)
        for (int col = 5; col <= 49; ++col) {
            cells.push_back(s.ch[row - 1][col - 1]);
            cells.push_back(s.attr[row - 1][col - 1]);
        }
    return cells;
}

class get_pick_key_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(get_pick_key_test, GetPickLeftAtOnceBringsTheMenuBack) {
    // ENTER at Get-Pick's file prompt leaves it.
    key_script script;
    script.passes(1).type(GetParam()).key(key_enter).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    screen_model menu = main_menu_screen(start_clock);
    EXPECT_EQ(std::vector<uint8_t>(shell.menu_area_buffer, shell.menu_area_buffer + sizeof shell.menu_area_buffer),
              saved_menu_area(menu));
    screen_model now = screen_model::of_sim();
    // The menu area is back and the options-box rectangle around it black;
    // the rest is Get-Pick's.
    EXPECT_TRUE(screen_matches(after_restore_main_menu(now, menu)));
}

INSTANTIATE_TEST_SUITE_P(Keys, get_pick_key_test, ::testing::Values("g", "G"));

class put_pick_key_test : public shell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(put_pick_key_test, PutPickStartsWithTheMenuAreaSaved) {
    key_script script;
    script.passes(1).type(GetParam());
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_EQ(std::vector<uint8_t>(shell.menu_area_buffer, shell.menu_area_buffer + sizeof shell.menu_area_buffer),
              saved_menu_area(main_menu_screen(start_clock)));
    EXPECT_FALSE(screen_matches(main_menu_screen(start_clock))) << "Put-Pick shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, put_pick_key_test, ::testing::Values("p", "P"));

TEST_F(picking_command_test, StartWithoutAPortSavesTheMenuAreaAndEndsWithStatusZero) {
    // Port 0 cannot be opened: the port failure ends KELVOR after a key.
    key_script script;
    script.passes(1).type("sx");
    EXPECT_EQ(run_kelvor({"3", "9600"}, script), 0);
    EXPECT_EQ(std::vector<uint8_t>(shell.menu_area_buffer, shell.menu_area_buffer + sizeof shell.menu_area_buffer),
              saved_menu_area(main_menu_screen(start_clock)));
    EXPECT_TRUE(commands.empty());
}

}  // namespace
