// Running programs: exit status, dos_exit, the idle hook, program
// execution, environment and heap.
#include <string.h>

#include "tests/support/sim_fixture.h"

namespace {

using process = sim_fixture;

int returns_5(int, char**) { return 5; }
// Ends through dos_exit, which must not return: no return statement follows it.
int exits_3(int, char**) {
    dos_exit(3);
}
// Global because a program is a plain function pointer and cannot capture anything from the test.
std::vector<std::string> seen_args;
int records_args(int argc, char** argv) {
    seen_args.assign(argv, argv + argc);
    // C promises a null pointer behind the last argument; a status of 1 reports that it was
    // missing.
    return argv[argc] == nullptr ? 0 : 1;
}

TEST_F(process, exit_status) {
    EXPECT_EQ(sim_run(returns_5, {"P"}), 5);
    EXPECT_EQ(sim_run(exits_3, {"P"}), 3);
    EXPECT_EQ(sim_run(records_args, {"KELVOR", "2", "9600"}), 0);
    EXPECT_EQ(seen_args, (std::vector<std::string>{"KELVOR", "2", "9600"}));
}

int waits_for_a_key(int, char**) {
    bios_key_read();
    return 0;
}
// Has no way out of its own, so the test ends only if the simulator stops the program inside the
// check.
int polls_forever(int, char**) {
    uint16_t code;
    for (;;) bios_key_check(&code);
}
int reads_a_line(int, char**) {
    char line[130];
    dos_read(0, line, sizeof line);
    return 0;
}
int waits_in_console_input(int, char**) {
    dos_console_input();
    return 0;
}

// A program that waits for input in one particular way, and the name its test is listed under.
// GoogleTest allows only letters, digits and underscores there, and each name once.
struct idle_case {
    const char* name;
    int (*program)(int, char**);
};

const idle_case idle_cases[] = {
    {"bios_read", waits_for_a_key},
    {"polling", polls_forever},
    {"line_input", reads_a_line},
    {"console_input", waits_in_console_input},
};

class idle_stops : public sim_fixture, public ::testing::WithParamInterface<idle_case> {};

// With no key waiting and no hook to type one, the wait could never end, so the run stops with
// sim_stopped.
TEST_P(idle_stops, without_a_hook) {
    EXPECT_EQ(sim_run(GetParam().program, {"P"}), sim_stopped);
}

TEST_P(idle_stops, when_the_hook_gives_up) {
    int calls = 0;
    // Returns true four times and false on the fifth call. The exact count shows that the hook is
    // not asked again once it has given up.
    sim_set_idle_hook([&] { return ++calls < 5; });
    EXPECT_EQ(sim_run(GetParam().program, {"P"}), sim_stopped);
    EXPECT_EQ(calls, 5);
}

INSTANTIATE_TEST_SUITE_P(waits, idle_stops, ::testing::ValuesIn(idle_cases),
                         [](const ::testing::TestParamInfo<idle_case>& i) { return std::string(i.param.name); });

TEST_F(process, the_hook_can_type_and_look_at_the_screen) {
    sim_set_idle_hook([] {
        // Runs when the program waits with no input left; returning true lets the read go on with
        // the typed keys.
        sim_push_text("ok\r");
        return true;
    });
    EXPECT_EQ(sim_run(reads_a_line, {"P"}), 0);
    EXPECT_EQ(sim_row_text(0).substr(0, 3), "ok ");
}

// Enter is delivered as CR and LF, so the line is 8 bytes long. The first read takes 4, and the
// second gets the other 4 without waiting for a new line.
TEST_F(process, line_input_gives_the_line_with_cr_lf_and_keeps_the_rest) {
    sim_push_text("abcdef\r");
    char part[4] = {};
    EXPECT_EQ(dos_read(0, part, 4), 4);
    EXPECT_EQ(std::string(part, 4), "abcd");
    char rest[10] = {};
    EXPECT_EQ(dos_read(0, rest, 10), 4);
    EXPECT_EQ(std::string(rest, 4), "ef\r\n");
}

int runs_a_child(int, char**) {
    // A DOS command tail is a count, the text and a CR. The count of 7 covers "/c dir " and leaves
    // out itself and the CR.
    const uint8_t tail[] = {7, '/', 'c', ' ', 'd', 'i', 'r', ' ', '\r'};
    return dos_exec("C:\\COMMAND.COM", tail);
}
int child(int, char**) { dos_exit(42); }

TEST_F(process, exec_hands_the_tail_text_to_the_hook) {
    std::string program, tail;
    sim_set_exec_hook([&](const std::string& p, const std::string& t) {
        program = p;
        tail = t;
        // The hook runs the child inside the parent's run. Its exit status 42 becomes the result
        // of dos_exec, which the parent returns in turn.
        return sim_run(child, {"CHILD"});
    });
    EXPECT_EQ(sim_run(runs_a_child, {"P"}), 42);
    EXPECT_EQ(program, "C:\\COMMAND.COM");
    EXPECT_EQ(tail, "/c dir ");
}

TEST_F(process, exec_without_a_hook_fails) {
    EXPECT_EQ(sim_run(runs_a_child, {"P"}), 255);  // -1 as an exit byte
}

int child_leaves_a_file(int, char**) {
    dos_create("child.txt");
    return 0;
}
// Returns 0 only if its handle still takes a byte after the child has ended, so a child's end that
// closed every handle would show as 1.
int parent_keeps_its_file(int, char**) {
    int h = dos_create("parent.txt");
    const uint8_t tail[] = {0, '\r'};
    dos_exec("CHILD.COM", tail);
    return dos_write(h, "p", 1) == 1 ? 0 : 1;
}

TEST_F(process, a_child_ending_closes_its_files_only) {
    sim_set_exec_hook([](const std::string&, const std::string&) { return sim_run(child_leaves_a_file, {"C"}); });
    EXPECT_EQ(sim_run(parent_keeps_its_file, {"P"}), 0);
    EXPECT_EQ(file_bytes("parent.txt"), "p");
}

TEST_F(process, environment_and_switch_character) {
    // The environment starts without this name even if the host has it set; only sim_set_env
    // brings it in.
    EXPECT_EQ(dos_getenv("COMSPEC"), nullptr);
    sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    EXPECT_STREQ(dos_getenv("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_EQ(dos_getenv("PATH"), nullptr);
    EXPECT_EQ(dos_switch_char(), '/');
    sim_set_switch_char('-');
    EXPECT_EQ(dos_switch_char(), '-');
    dos_set_break_check(1);
    // The setting is seen the same through the DOS call and from the simulator's side.
    EXPECT_EQ(dos_get_break_check(), 1);
    EXPECT_EQ(sim_break_check(), 1);
}

TEST_F(process, a_reset_brings_the_slash_back) {
    sim_set_switch_char('-');
    sim_reset();
    EXPECT_EQ(dos_switch_char(), '/');
}

TEST_F(process, heap_limit_and_faults) {
    // The limit covers all blocks together. 600 + 500 would be 1100 and is refused without being
    // counted, as 600 + 400 then fills it to exactly 1000. Once a is freed, 400 + 500 fits again.
    sim_set_heap_limit(1000);
    void* a = mem_alloc(600);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(mem_alloc(500), nullptr);
    void* b = mem_alloc(400);
    EXPECT_NE(b, nullptr);
    mem_free(a);
    void* c = mem_alloc(500);
    EXPECT_NE(c, nullptr);
    memset(c, 1, 500);
    mem_free(b);
    mem_free(c);
    // Freeing a null pointer is allowed and does nothing.
    mem_free(nullptr);
    // Two more allocations succeed and all later ones here fail. This counts calls and not bytes,
    // so freeing d1 does not make the next one work.
    sim_fail_alloc_after(2);
    void* d1 = mem_alloc(10);
    void* d2 = mem_alloc(10);
    EXPECT_NE(d1, nullptr);
    EXPECT_NE(d2, nullptr);
    EXPECT_EQ(mem_alloc(10), nullptr);
    mem_free(d1);
    EXPECT_EQ(mem_alloc(10), nullptr);
    mem_free(d2);
}

}  // namespace
