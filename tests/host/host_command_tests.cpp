// DOS command tails to host argument vectors.
#include <gtest/gtest.h>

#include "host/host_command.h"

namespace {

struct command_case {
    const char* tail;
    std::vector<std::string> argv;
};

const command_case command_cases[] = {
    {"/c type bimodem.pth", {"/bin/sh", "-c", "type bimodem.pth"}},
    {"/C dir", {"/bin/sh", "-c", "dir"}},
    {"/c  bimodem /R /\x10 kelvor.log", {"/bin/sh", "-c", "bimodem /R /\x10 kelvor.log"}},
    {"/c", {"/bin/sh", "-c", ""}},
    {"/c command", {"/bin/sh"}},
    {"/c COMMAND", {"/bin/sh"}},
    {"/c command /e:512", {"/bin/sh", "-c", "command /e:512"}},
    {"  /c orblax", {"/bin/sh", "-c", "orblax"}},
    {"/cx", {"/bin/sh", "/cx"}},
    {"", {"/bin/sh"}},
    {"-x  file  ", {"/bin/sh", "-x", "file"}},
};

class host_command_cases : public ::testing::TestWithParam<command_case> {};

TEST_P(host_command_cases, becomes) {
    EXPECT_EQ(host_command_argv("/bin/sh", GetParam().tail), GetParam().argv);
}

INSTANTIATE_TEST_SUITE_P(table, host_command_cases, ::testing::ValuesIn(command_cases));

TEST(host_command, interpreter_is_comspec_or_the_shell) {
    setenv("COMSPEC", "/bin/bash", 1);
    EXPECT_EQ(host_interpreter(), "/bin/bash");
    setenv("COMSPEC", "", 1);
    EXPECT_EQ(host_interpreter(), "/bin/sh");
    unsetenv("COMSPEC");
    EXPECT_EQ(host_interpreter(), "/bin/sh");
}

}  // namespace
