// The command line: port and speed from the first character of the first
// two arguments, the usage screen, the direct modes and the exit status.
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

screen_model usage_screen(uint8_t background) {
    uint8_t white = (uint8_t)(background << 4 | 15), cyan = (uint8_t)(background << 4 | 3);
    screen_model s(white);
    s.put(3, 3, "  Usage: ===>> KELVOR {port} {baud}", white);
    s.put(4, 1, "          {port} ===>> [1], [2]", cyan);
    s.put(5, 1, "          {baud} ===>> [1200], [2400], [9600], [0] = 19200", cyan);
    s.put(6, 1, "          KELVOR {g /} (calls G)et-Pick directly) ", cyan);
    s.put(7, 1, "          KELVOR {p /} (calls P)ut-Pick directly) ", cyan);
    return s;
}

using command_line_test = shell_test;

struct usage_case {
    std::vector<std::string> args;
};

class usage_screen_test : public shell_test, public ::testing::WithParamInterface<usage_case> {};

TEST_P(usage_screen_test, FewerThanTwoArgumentsShowTheUsageScreenAndEndWithStatusZero) {
    int status = run_kelvor(GetParam().args, key_script());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(screen_matches(usage_screen(0)));
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 7);  // column 1 of row 8
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(commands.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, usage_screen_test,
                         ::testing::Values(usage_case{{}}, usage_case{{"1"}}, usage_case{{"g"}},
                                           usage_case{{"2400"}}));

TEST_F(command_line_test, UsageScreenKeepsTheStartUpBackground) {
    // The start-up attribute is the cell under the cursor: blue background.
    sim_set_cell(0, 0, ' ', 0x1E);
    EXPECT_EQ(run_kelvor({"1"}, key_script()), 0);
    EXPECT_TRUE(screen_matches(usage_screen(1)));
}

struct port_speed_case {
    std::vector<std::string> args;
    int16_t port;
    uint16_t speed;
};

class port_and_speed_test : public shell_test, public ::testing::WithParamInterface<port_speed_case> {};

TEST_P(port_and_speed_test, SetFromTheFirstCharacterOfEachArgumentThenTheMainMenu) {
    EXPECT_EQ(run_kelvor(GetParam().args, key_script().passes(1)), sim_stopped);
    EXPECT_EQ(shell.port_number, GetParam().port);
    EXPECT_EQ(shell.line_speed, GetParam().speed);
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, port_and_speed_test,
    ::testing::Values(port_speed_case{{"2", "9600"}, 2, 9600}, port_speed_case{{"1", "2400"}, 1, 2400},
                      port_speed_case{{"1", "19200"}, 1, 1200}, port_speed_case{{"2", "0"}, 2, 19200},
                      port_speed_case{{"3", "2400"}, 0, 2400}, port_speed_case{{"x", "5"}, 0, 0},
                      port_speed_case{{"G", "/"}, 0, 0}, port_speed_case{{"P", "/"}, 0, 0},
                      port_speed_case{{"22", "99"}, 2, 9600},
                      port_speed_case{{"1", "2400", "extra", "words"}, 1, 2400}));

// The direct modes: the dialogue at once, and when it ends the main menu
// drawn as at a start with a port and speed, its keys working.
struct direct_case {
    const char* name;
    std::vector<std::string> args;
    const char* typed;          // in the dialogue, each character one key
    std::vector<uint16_t> keys;  // then these, the last one leaving it
    uint16_t speed;
};

const direct_case direct_cases[] = {
    {"get_pick_empty_name", {"g", "/"}, "", {key_enter}, 0},
    {"get_pick_with_a_speed", {"g", "2400"}, "", {key_enter}, 2400},
    {"get_pick_after_a_tag", {"g", "/"}, "LIST.TXT", {key_enter, key_space, key_escape}, 0},
    {"put_pick_escape", {"p", "/"}, "", {key_enter, key_escape}, 0},
};

class direct_mode_test : public shell_test, public ::testing::WithParamInterface<direct_case> {};

TEST_P(direct_mode_test, EndsInTheMainMenuDrawn) {
    const direct_case& c = GetParam();
    write_file("LIST.TXT", "one.zip\r\n");
    key_script script;
    script.type(c.typed);
    for (uint16_t k : c.keys) script.key(k);
    bool seen = false;
    script.passes(1).then([&] {
        seen = true;
        EXPECT_TRUE(screen_matches(main_menu_screen(start_clock))) << "the main menu after the dialogue";
    });
    // D empties the path file; O and ESC put back the menu area saved
    // from the drawn menu.
    script.type("d").passes(1).type("o").passes(1).key(key_escape).passes(1);
    EXPECT_EQ(run_kelvor(c.args, script), sim_stopped);
    EXPECT_EQ(shell.port_number, 0);
    EXPECT_EQ(shell.line_speed, c.speed);
    EXPECT_TRUE(seen);
    screen_model menu = main_menu_screen(start_clock);
    EXPECT_TRUE(screen_matches(after_restore_main_menu(menu, menu)));
    EXPECT_EQ(read_file("bimodem.pth"), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, direct_mode_test, ::testing::ValuesIn(direct_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_line_test, DirectPutPickStartsPutPickNotTheMenu) {
    EXPECT_EQ(run_kelvor({"p", "/"}, key_script()), sim_stopped);
    EXPECT_EQ(shell.port_number, 0);
    EXPECT_EQ(shell.line_speed, 0);
    screen_model now = screen_model::of_sim();
    EXPECT_NE(now.ch[1][4], 0xC9) << "the main menu box is drawn";
    EXPECT_NE(sim_row_text(0) + sim_row_text(1) + sim_row_text(2) + sim_row_text(3) + sim_row_text(4),
              std::string(400, ' '))
        << "Put-Pick shows nothing";
}

}  // namespace
