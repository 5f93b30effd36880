// Outside programs run on the host: exit status, a program that cannot be
// started, the working directory searched after the PATH. Without a
// terminal taken over, the hand-over does nothing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/host_exec.h"

namespace {

class host_exec_test : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/host_exec_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous), 0);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string read_file(const std::string& name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string folder;
    char previous[4096];
};

struct status_case {
    const char* tail;
    int status;
};

const status_case status_cases[] = {
    {"/c true", 0},
    {"/c exit 3", 3},
    {"/c exit 255", 255},
    {"/c kill -TERM $$", 128 + 15},
    {"/c no-such-program-here 2>/dev/null", 127},
};

class host_exec_status : public host_exec_test, public ::testing::WithParamInterface<status_case> {};

TEST_P(host_exec_status, is_the_childs) {
    EXPECT_EQ(host_exec("/bin/sh", GetParam().tail), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(table, host_exec_status, ::testing::ValuesIn(status_cases));

TEST_F(host_exec_test, interpreter_that_cannot_start_gives_minus_one) {
    EXPECT_EQ(host_exec("/no/such/interpreter", "/c true"), -1);
}

TEST_F(host_exec_test, line_runs_in_the_working_directory_with_its_bytes) {
    ASSERT_EQ(host_exec("/bin/sh", "/c printf '%s|' \"$PWD\" 'a b' > out.txt"), 0);
    EXPECT_EQ(read_file("out.txt"), folder + "|a b|");
}

TEST_F(host_exec_test, program_in_the_working_directory_is_found) {
    {
        std::ofstream script(folder + "/standin");
        script << "#!/bin/sh\nprintf '%s' \"$*\" > standin.log\n";
    }
    ASSERT_EQ(chmod((folder + "/standin").c_str(), 0755), 0);
    ASSERT_EQ(host_exec("/bin/sh", "/c standin /R /x kelvor.log"), 0);
    EXPECT_EQ(read_file("standin.log"), "/R /x kelvor.log");
}

TEST_F(host_exec_test, host_command_wins_over_a_file_in_the_working_directory) {
    {
        std::ofstream script(folder + "/true");
        script << "#!/bin/sh\nexit 9\n";
    }
    ASSERT_EQ(chmod((folder + "/true").c_str(), 0755), 0);
    EXPECT_EQ(host_exec("/bin/sh", "/c exec true"), 0);
}

}  // namespace
