// run_command and set_break_check.
#include "tests/console/console_fixture.h"

namespace {

// What the exec hook saw; calls stays 0 when nothing was started.
struct exec_record {
    int calls = 0;
    std::string program, tail;
};

struct command_case {
    const char* name;
    char switch_char;  // what DOS 3700h reports
    // Whether COMSPEC is set before the call.
    bool comspec;
    std::string line;
    // False means that run_command must give -1 without starting anything.
    bool runs;
};

// The tail starts with the switch character DOS reports, "/" or "-"; the
// line's own slashes stay as they are.
const command_case command_cases[] = {
    {"simple", '/', true, "orblax", true},
    {"with_arguments", '/', true, "bipath bimodem.pth", true},
    {"empty_line", '/', true, "", true},
    {"byte_0x10_passes", '/', true, std::string("bimodem /R /\x10 kelvor.log"), true},
    {"tail_of_128_bytes", '/', true, std::string(123, 'a'), true},
    {"tail_over_128_bytes", '/', true, std::string(124, 'a'), false},
    {"no_comspec", '/', false, "orblax", false},
    {"dash_simple", '-', true, "orblax", true},
    {"dash_with_arguments", '-', true, "bipath bimodem.pth", true},
    {"dash_line_slashes_kept", '-', true, std::string("bimodem /R /\x10 kelvor.log"), true},
    {"dash_tail_of_128_bytes", '-', true, std::string(123, 'a'), true},
    {"dash_tail_over_128_bytes", '-', true, std::string(124, 'a'), false},
    {"dash_no_comspec", '-', false, "orblax", false},
};

class run_command_cases : public console_fixture, public ::testing::WithParamInterface<command_case> {};

TEST_P(run_command_cases, tail_and_result) {
    const command_case& c = GetParam();
    exec_record rec;
    sim_set_switch_char(c.switch_char);
    // The cases without COMSPEC rely on the fresh simulation not having it.
    if (c.comspec) sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    // The hook holds rec by reference, so rec must outlive run_command. It returns 7 to tell a
    // passed-on exit code from both 0 and the failure value -1.
    sim_set_exec_hook([&](const std::string& program, const std::string& tail) {
        ++rec.calls;
        rec.program = program;
        rec.tail = tail;
        return 7;
    });
    int result = run_command(c.line.c_str());
    if (c.runs) {
        EXPECT_EQ(result, 7);
        EXPECT_EQ(rec.calls, 1);
        EXPECT_EQ(rec.program, "C:\\COMMAND.COM");
        // The brackets matter: a char plus the literal "c " would be pointer arithmetic, not
        // joined text. The prefix takes 3 characters, so a line of 123 gives 126, which DOS's
        // count byte and closing carriage return bring to 128. A line of 124 is one too long.
        EXPECT_EQ(rec.tail, c.switch_char + ("c " + c.line));
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(rec.calls, 0);
    }
}

// The name field becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(lines, run_command_cases, ::testing::ValuesIn(command_cases),
                         [](const ::testing::TestParamInfo<command_case>& i) { return std::string(i.param.name); });

TEST_F(console_fixture, run_command_returns_minus_1_when_the_program_cannot_start) {
    // COMSPEC is set, so the -1 comes from the failed start and not from a missing variable.
    sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    EXPECT_EQ(run_command("dir"), -1);  // no exec hook: nothing can be run
}

TEST_F(console_fixture, the_command_owns_screen_and_cursor_but_not_window_and_attribute) {
    sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    set_window(10, 5, 30, 12);
    set_text_attr(0x1E);
    sim_set_exec_hook([](const std::string&, const std::string&) {
        // The hook plays a command that writes to the screen and moves the cursor behind the
        // console layer's back.
        sim_set_cell(0, 0, 'C', 0x07);
        bios_video_set_cursor(0, 7, 15);
        return 0;
    });
    run_command("command");
    EXPECT_EQ(sim_char(0, 0), 'C');
    EXPECT_EQ(cursor(), std::make_pair(16, 8));
    // The command left the cursor at 0-based row 7, column 15, which is column 16, row 8 of the
    // screen. In the window that starts at 10, 5 this is 16 - 10 + 1 = 7 and 8 - 5 + 1 = 4.
    EXPECT_EQ(where_x(), 7);
    EXPECT_EQ(where_y(), 4);
    EXPECT_EQ(text_attr(), 0x1E);
    put_string("x");
    // Output goes on in the cell where the command left the cursor, still in the attribute set
    // before it ran.
    EXPECT_EQ(sim_char(7, 15), 'x');
    EXPECT_EQ(sim_attr(7, 15), 0x1E);
}

TEST_F(console_fixture, set_break_check_switches_dos_checking) {
    // Both values come twice, so each switch is seen from the other state and a flag that happened
    // to be right at the start can't pass.
    for (int flag : {1, 0, 1, 0}) {
        set_break_check(flag);
        EXPECT_EQ(sim_break_check(), flag);
    }
}

}  // namespace
