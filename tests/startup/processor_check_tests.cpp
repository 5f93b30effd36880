// The start-up's processor check on the simulated PC: before a 386 each
// program prints its refusal on standard output and ends with status 1,
// before anything else runs; on a 386 it runs as ever.
#include <string>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tagger/orblax.h"
#include "tests/support/sim_fixture.h"

namespace {

struct program {
    const char* name;
    int (*entry)(int, char**);
};

struct check_case {
    program prog;
    sim_processor processor;
    const char* what;
};

class processor_check : public sim_fixture, public ::testing::WithParamInterface<check_case> {};

TEST_P(processor_check, BeforeA386TheProgramRefusesAndEndsWithStatusOne) {
    const check_case& c = GetParam();
    sim_set_processor(c.processor);
    sim_push_key(0x1C0D);  // a key that a running program would take
    bool ran_a_command = false;
    sim_set_exec_hook([&](const std::string&, const std::string&) {
        ran_a_command = true;
        return 0;
    });
    EXPECT_EQ(sim_run(c.prog.entry, {c.prog.name, "2", "9600"}), 1);

    std::string refusal = std::string(c.prog.name) + " needs an 80386 or later processor.";
    EXPECT_EQ(sim_row_text(0), refusal + std::string(80 - refusal.size(), ' '));
    for (int row = 1; row < 25; ++row) EXPECT_EQ(sim_row_text(row), std::string(80, ' ')) << row;
    int cursor_row = -1, cursor_col = -1;
    sim_cursor(&cursor_row, &cursor_col);
    EXPECT_EQ(cursor_row, 1);
    EXPECT_EQ(cursor_col, 0);
    EXPECT_EQ(sim_keys_waiting(), 1);
    EXPECT_FALSE(ran_a_command);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

const program kelvor = {"KELVOR", kelvor_main};
const program orblax = {"ORBLAX", orblax_main};

INSTANTIATE_TEST_SUITE_P(Processors, processor_check,
                         ::testing::Values(check_case{kelvor, sim_processor_8086, "Kelvor8086"},
                                           check_case{kelvor, sim_processor_80286, "Kelvor80286"},
                                           check_case{orblax, sim_processor_8086, "Orblax8086"},
                                           check_case{orblax, sim_processor_80286, "Orblax80286"}),
                         [](const auto& info) { return std::string(info.param.what); });

class processor_check_386 : public sim_fixture {};

// KELVOR with too few arguments shows its usage screen and ends with 0.
TEST_F(processor_check_386, On386TheProgramRuns) {
    sim_set_processor(sim_processor_80386);
    EXPECT_EQ(sim_run(kelvor_main, {"KELVOR"}), 0);
    EXPECT_NE(sim_row_text(2).find("Usage: ===>> KELVOR {port} {baud}"), std::string::npos);
    EXPECT_EQ(sim_row_text(0).find("needs an 80386"), std::string::npos);
}

}  // namespace
