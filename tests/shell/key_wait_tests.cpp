// Waits that any key ends (the any-key prompt after V and after the
// options menu's O, the last help page, the set-up page): a key without a
// character is taken whole there, so that its scan code is not left for
// the next prompt. DOS's console device keeps that scan code for its next
// read of any kind; Get-Pick's file-name prompt would take it as a letter.
#include <string>

#include "platform/sim/sim_pc.h"
#include "tests/shell/shell_session.h"

namespace {

struct wait_case {
    const char* name;
    const char* keys_before;  // from the main menu up to the wait
    bool in_options;          // the wait is reached from the options menu
};

const wait_case waits[] = {
    {"view_prompt", "v", false},
    {"syntax_prompt", "o", true},
    {"last_help_page", "hxxx", true},
    {"setup_page", "?", true},
};

struct ending_key {
    const char* name;
    uint16_t code;
};

const ending_key ending_keys[] = {
    {"up", key_up},       // scan code 0x48, the letter H
    {"down", key_down},   // 0x50, P
    {"f1", key_f1},       // 0x3B, a semicolon
    {"alt_x", key_alt_x}, // 0x2D, a minus sign
    {"enter", key_enter},
};

class whole_key_test : public shell_test,
                       public ::testing::WithParamInterface<std::tuple<wait_case, ending_key>> {};

TEST_P(whole_key_test, next_prompt_gets_only_what_is_typed_there) {
    const wait_case& wait = std::get<0>(GetParam());
    write_file("LIST.TXT", "first line of the list\r\n");
    key_script script;
    script.passes(1);
    if (wait.in_options) script.type("o").passes(1);
    script.type(wait.keys_before).key(std::get<1>(GetParam()).code).passes(1);
    if (wait.in_options) script.key(key_escape).passes(1);
    std::string prompt_row = "<not seen>";
    script.type("g").then([&] { prompt_row = sim_row_text(4); }).type("LIST.TXT").key(key_enter);
    std::string first_row = "<not seen>";
    script.then([&] { first_row = sim_row_text(0); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    // The prompt waits with nothing typed after its arrow, and the listing
    // named at it is the one shown.
    EXPECT_EQ(prompt_row, std::string(4, ' ') + "Enter filename to load ==>>" + std::string(49, ' '));
    EXPECT_EQ(first_row, "first line of the list" + std::string(58, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    cases, whole_key_test, ::testing::Combine(::testing::ValuesIn(waits), ::testing::ValuesIn(ending_keys)),
    [](const ::testing::TestParamInfo<std::tuple<wait_case, ending_key>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
