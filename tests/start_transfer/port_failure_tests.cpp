// S when the port cannot be opened: two lines in the clock window, the
// cause and the command line's form under it, one key, the end of the
// program with status 0 and nothing left hooked.
#include "platform/sim/sim_pc.h"
#include "console/console.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "tests/shell/shell_session.h"

namespace {

const char first_line[] = "Error opening port on first attempt";
const char second_line[] = "Kelvor detects memory error -Restarting will correct this.";
const char form_line[] = "KELVOR 2 9600 = COM2 at 9600 bits per second; speeds 1, 2, 9 and 0 = 19200";
const char no_port_or_speed[] = "No port or speed on the command line.";

enum machine_fault { none, no_uart_on_com2, heap_short };

struct failure_case {
    const char* port;
    const char* speed;
    machine_fault fault;
    const char* cause;
};

class port_failure_test : public shell_test, public ::testing::WithParamInterface<failure_case> {};

TEST_P(port_failure_test, prints_its_lines_and_the_cause_waits_for_a_key_and_ends) {
    const failure_case& c = GetParam();
    if (c.fault == no_uart_on_com2) uart_set_model(2, uart_missing);
    // Room for no control block and rings.
    if (c.fault == heap_short) sim_set_heap_limit(600);
    far_ptr irq3 = dos_get_vector(0x0B), irq4 = dos_get_vector(0x0C);
    key_script script = key_script().passes(20).type("S");
    script.then([&c] {
        // At the clock window's cursor (column 35 of row 17) in the clock's
        // brown; the second line in white from the window's left edge; the
        // cause and the form in white on rows 20 and 21.
        screen_model expected = main_menu_screen(start_clock);
        expected.put(17, 35, first_line, 0x06);
        expected.put(18, 1, second_line, 0x0F);
        expected.put(20, 1, c.cause, 0x0F);
        expected.put(21, 1, form_line, 0x0F);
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

std::string case_name(const failure_case& c) {
    static const char* const faults[] = {"", "_no_uart", "_heap_short"};
    return std::string("port_") + c.port + "_speed_" + c.speed + faults[c.fault];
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
                         ::testing::Values(failure_case{"x", "x", none, no_port_or_speed},
                                           failure_case{"2", "x", none, no_port_or_speed},
                                           failure_case{"x", "9", none, no_port_or_speed},
                                           failure_case{"5", "9600", none, no_port_or_speed},
                                           failure_case{"2", "abc", none, no_port_or_speed},
                                           failure_case{"2", "9600", no_uart_on_com2,
                                                        "No UART answers at COM2's address (2F8h)."},
                                           failure_case{"2", "9600", heap_short,
                                                        "Not enough memory for the port's rings."}),
                         [](const ::testing::TestParamInfo<failure_case>& info) { return case_name(info.param); });

}  // namespace
