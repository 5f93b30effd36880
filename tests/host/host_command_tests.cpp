// DOS command tails to what runs on the host.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "host/host_command.h"

namespace {

// Checks how a DOS interpreter's command tail is sorted into a kind with its text, and which
// argument vector that kind becomes on the host. The table drives the first step through
// host_command_of_tail. The later tests hand ready-made commands to host_command_argv, so a fault
// in one step does not show up as a failure of the other.
struct command_case {
    const char* tail;
    host_command_kind kind;
    const char* text;
};

// TYPE is taken over only as a whole word with exactly one argument; with none or two, the line
// goes to the shell unchanged. Likewise /c counts only when a blank or the end follows, so "/cx"
// is interactive.
const command_case command_cases[] = {
    {"/c type bimodem.pth", host_command_type, "bimodem.pth"},
    {"/C TYPE C:\\LISTS\\AREA3.TXT", host_command_type, "C:\\LISTS\\AREA3.TXT"},
    {"/c  type   list.txt  ", host_command_type, "list.txt"},
    {"/c type", host_command_line, "type"},
    {"/c type a.txt b.txt", host_command_line, "type a.txt b.txt"},
    {"/c typer x", host_command_line, "typer x"},
    {"/c command", host_command_interactive, ""},
    {"/c COMMAND", host_command_interactive, ""},
    {"/c command /e:512", host_command_line, "command /e:512"},
    {"/C dir", host_command_line, "dir"},
    {"/c  bimodem /R /\x10 kelvor.log", host_command_line, "bimodem /R /\x10 kelvor.log"},
    {"  /c orblax", host_command_line, "orblax"},
    {"/c", host_command_line, ""},
    {"/cx", host_command_interactive, ""},
    {"", host_command_interactive, ""},
    {"/e:512", host_command_interactive, ""},
};

class host_command_cases : public ::testing::TestWithParam<command_case> {};

TEST_P(host_command_cases, becomes) {
    host_command command = host_command_of_tail(GetParam().tail);
    EXPECT_EQ(command.kind, GetParam().kind);
    EXPECT_EQ(command.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(table, host_command_cases, ::testing::ValuesIn(command_cases));

TEST(host_command, line_runs_through_the_posix_shell) {
    EXPECT_EQ(host_command_argv({host_command_line, "bipath bimodem.pth"}),
              (std::vector<std::string>{"/bin/sh", "-c", "bipath bimodem.pth"}));
}

TEST(host_command, interactive_interpreter_is_the_users_shell) {
    const char* saved = getenv("SHELL");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    std::string old = saved ? saved : "";
    setenv("SHELL", "/bin/bash", 1);
    EXPECT_EQ(host_command_argv({host_command_interactive, ""}), std::vector<std::string>{"/bin/bash"});
    // An empty SHELL must count the same as an unset one.
    setenv("SHELL", "", 1);
    EXPECT_EQ(host_command_argv({host_command_interactive, ""}), std::vector<std::string>{"/bin/sh"});
    unsetenv("SHELL");
    EXPECT_EQ(host_command_argv({host_command_interactive, ""}), std::vector<std::string>{"/bin/sh"});
    // If SHELL was unset at the start, the unsetenv above has already restored that.
    if (saved) setenv("SHELL", old.c_str(), 1);
}

}  // namespace
