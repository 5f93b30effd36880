// S when the port cannot be opened: two lines in the clock window, one
// key, the end of the program with status 0 and nothing left hooked.
#include "platform/sim/sim_pc.h"
#include "console/console.h"
#include "serial/com.h"
#include "tests/shell/shell_session.h"

namespace {

const char first_line[] = "Error opening port on first attempt";
const char second_line[] = "Kelvor detects memory error -Restarting will correct this.";

struct failure_case {
    const char* port;
    const char* speed;
};

class port_failure_test : public shell_test, public ::testing::WithParamInterface<failure_case> {};

TEST_P(port_failure_test, prints_two_lines_waits_for_a_key_and_ends) {
    far_ptr irq3 = dos_get_vector(0x0B), irq4 = dos_get_vector(0x0C);
    key_script script = key_script().passes(20).type("S");
    script.then([] {
        // At the clock window's cursor (column 35 of row 17) in the clock's
        // brown; the second line in white from the window's left edge.
        screen_model expected = main_menu_screen(start_clock);
        expected.put(17, 35, first_line, 0x06);
        expected.put(18, 1, second_line, 0x0F);
        EXPECT_TRUE(screen_matches(expected));
    });
    // Two keys at once: the wait takes one.
    script.then([] { sim_push_text("x"); }).type("y");
    EXPECT_EQ(run_kelvor({GetParam().port, GetParam().speed}, script), 0);
    EXPECT_EQ(sim_keys_waiting(), 1);  // one key taken, the next one left
    EXPECT_TRUE(commands.empty());     // BIMODEM never ran
    EXPECT_TRUE(sim_tones().empty());
    far_ptr now3 = dos_get_vector(0x0B), now4 = dos_get_vector(0x0C);
    EXPECT_EQ(now3.offset, irq3.offset);
    EXPECT_EQ(now4.offset, irq4.offset);
    for (int port = 1; port <= 4; ++port) EXPECT_EQ(com_block(port), nullptr);
}

char line_after[128];
int read_a_line(int, char**) {
    read_line(line_after);
    return 0;
}

// The key that ends KELVOR is taken whole: DOS's console device would hand
// an arrow's scan code to the DOS prompt that comes next, as a typed letter.
struct ending_key {
    const char* name;
    uint16_t code;
};

const ending_key ending_keys[] = {{"up", key_up}, {"f1", key_f1}, {"alt_x", key_alt_x}, {"enter", key_enter}};

class port_failure_key_test : public shell_test, public ::testing::WithParamInterface<ending_key> {};

TEST_P(port_failure_key_test, leaves_nothing_for_the_dos_prompt) {
    key_script script = key_script().passes(1).type("S").key(GetParam().code);
    EXPECT_EQ(run_kelvor({"x", "x"}, script), 0);
    // The command interpreter's prompt after KELVOR: a line typed there.
    sim_push_text("dir\r");
    EXPECT_EQ(sim_run(read_a_line, {"COMMAND"}), 0);
    EXPECT_EQ(std::string(line_after), "dir");
}

INSTANTIATE_TEST_SUITE_P(keys, port_failure_key_test, ::testing::ValuesIn(ending_keys),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(command_lines, port_failure_test,
                         ::testing::Values(failure_case{"x", "x"},    // neither port nor speed
                                           failure_case{"2", "x"},    // no speed
                                           failure_case{"x", "9"}),   // no port
                         [](const ::testing::TestParamInfo<failure_case>& info) {
                             return std::string("port_") + info.param.port + "_speed_" + info.param.speed;
                         });

}  // namespace
