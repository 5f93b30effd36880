// Commands come back to the menu loops without the stack growing: a long
// session of commands runs at a constant stack depth.
#include <stdint.h>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

// Keys pushed again and again, a whole cycle at a time.
struct long_session {
    const char* what;
    std::vector<uint16_t> cycle;
};

class long_session_test : public shell_test, public ::testing::WithParamInterface<long_session> {};

TEST_P(long_session_test, ThousandsOfCommandsRunAtOneStackDepth) {
    // A command that came back into the menu by a call instead of a loop
    // would leave at least a return address and a frame pointer (16 bytes
    // on the host) per command: 3000 commands would then move the stack by
    // 48 KB or more, far past the bound below.
    const int commands_wanted = 3000;
    uintptr_t deepest = UINTPTR_MAX, shallowest = 0;
    int runs = 0;
    sim_set_exec_hook([&](const std::string&, const std::string&) {
        volatile char here = 0;
        uintptr_t sp = (uintptr_t)&here;
        if (sp < deepest) deepest = sp;
        if (sp > shallowest) shallowest = sp;
        ++runs;
        return 0;
    });
    const std::vector<uint16_t>& cycle = GetParam().cycle;
    sim_set_idle_hook([&]() {
        if (runs >= commands_wanted) return false;
        // Whole cycles only, so the session never stops inside one.
        while (sim_keys_waiting() + (int)cycle.size() <= 15)
            for (uint16_t code : cycle) sim_push_key(code);
        return true;
    });
    EXPECT_EQ(sim_run(kelvor_main, {"kelvor", "2", "9600"}), sim_stopped);
    EXPECT_GE(runs, commands_wanted);
    EXPECT_LT(shallowest - deepest, 4096u) << "the stack grew with the commands";
    // The menu is still the menu: only the options box edges went black.
    screen_model expected = main_menu_screen("");
    expected.fill(50, 4, 51, 19, ' ', 0x00).fill(9, 19, 51, 19, ' ', 0x00);
    for (int row = 2; row <= 16; ++row)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(sim_char(row - 1, col - 1), expected.ch[row - 1][col - 1]) << row << "," << col;
            ASSERT_EQ(sim_attr(row - 1, col - 1), expected.attr[row - 1][col - 1]) << row << "," << col;
        }
}

const uint16_t key_t = 0x1474, key_o = 0x186F, key_c = 0x2E63;

// T runs ORBLAX and comes back through the main menu's restore; in the
// options menu C runs the set-up and comes back through the options
// restore, and O then ESC enters and leaves the options menu.
INSTANTIATE_TEST_SUITE_P(Sessions, long_session_test,
                         ::testing::Values(long_session{"Tag", {key_t}},
                                           long_session{"OptionsConfigure", {key_o, key_c, key_c, key_escape}}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
