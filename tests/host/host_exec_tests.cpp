// Outside programs run from the simulated PC on the host: what they print
// lands on the PC screen, their exit status comes back, TYPE shows a file
// as DOS's does, programs are found along the PATH and then in the working
// directory. No terminal is taken over here: no keys are read.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/host_command.h"
#include "host/host_exec.h"
#include "tests/support/sim_fixture.h"

namespace {

// Runs each test with the process's working directory set to the fixture's folder, so files
// written through the fixture are the ones a command meets by relative name. The tests hand
// host_exec a command tail starting with /c, then judge it by the returned status, by files the
// command left, or by the simulated screen's rows and attributes. Tests that check where output
// lands place the cursor first, because output starts there.
class host_exec_test : public sim_fixture {
protected:
    void SetUp() override {
        sim_fixture::SetUp();
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        // The working directory is restored first, so the base tear-down doesn't run from inside
        // the test's folder.
        ASSERT_EQ(chdir(previous), 0);
        sim_fixture::TearDown();
    }
    void put_script(const std::string& name, const std::string& body) {
        write_file(name, "#!/bin/sh\n" + body);
        ASSERT_EQ(chmod((folder + "/" + name).c_str(), 0755), 0);
    }
    // Writes the BIOS data area's cursor position for page 0, which holds the column in the lower
    // byte and the row in the one after it.
    void place_cursor(int row, int column) {
        sim_memory()[0x450] = (uint8_t)column;
        sim_memory()[0x451] = (uint8_t)row;
    }
    // Trailing blanks are cut. On a blank row find_last_not_of gives npos, and adding 1 wraps to
    // 0, so the result is an empty string.
    std::string row(int r) {
        std::string text = sim_row_text(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    char previous[4096];
};

struct status_case {
    const char* tail;
    int status;
};

// $$ is the shell's own process id, so that case ends by signal 15 and is reported as 128 + 15 =
// 143. 127 is the shell's own status for a command it can't find.
const status_case status_cases[] = {
    {"/c true", 0},
    {"/c exit 3", 3},
    {"/c exit 255", 255},
    {"/c kill -TERM $$", 128 + 15},
    {"/c no-such-program-here", 127},
};

class host_exec_status : public host_exec_test, public ::testing::WithParamInterface<status_case> {};

TEST_P(host_exec_status, is_the_childs) {
    EXPECT_EQ(host_exec(host_comspec, GetParam().tail), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(table, host_exec_status, ::testing::ValuesIn(status_cases));

// A SHELL that cannot be run: /bin/sh in its place, and the PC screen
// says why. The interactive /bin/sh runs the file named by ENV first, which
// ends it here, as no keys are read.
struct unusable_shell {
    const char* shell;  // under the test's folder when relative
    const char* why;
};

// Executing a directory is refused with the same error as a file without execute permission, so
// the last two rows share a message.
const unusable_shell unusable_shells[] = {
    {"/no/such/shell", "No such file or directory"},
    {"not-executable", "Permission denied"},
    {"a-folder", "Permission denied"},
};

class host_exec_unusable_shell : public host_exec_test, public ::testing::WithParamInterface<unusable_shell> {};

// The statuses tell who ran: 9 would come from the unusable script, 5 comes from env.sh under the
// fallback shell.
TEST_P(host_exec_unusable_shell, falls_back_to_bin_sh_and_says_why) {
    write_file("not-executable", "#!/bin/sh\nexit 9\n");
    ASSERT_EQ(mkdir((folder + "/a-folder").c_str(), 0755), 0);
    write_file("env.sh", "echo fallback-ran; exit 5\n");
    std::string shell = GetParam().shell[0] == '/' ? GetParam().shell : folder + "/" + GetParam().shell;
    const char* saved_shell = getenv("SHELL");
    const char* saved_env = getenv("ENV");
    // The values are copied before setenv, which may invalidate the pointers from getenv. The
    // pointers themselves are later tested only for null, to tell an unset variable from an empty
    // one.
    std::string old_shell = saved_shell ? saved_shell : "", old_env = saved_env ? saved_env : "";
    setenv("SHELL", shell.c_str(), 1);
    setenv("ENV", (folder + "/env.sh").c_str(), 1);
    place_cursor(0, 0);
    int status = host_exec(host_comspec, "/c command");
    if (saved_shell) setenv("SHELL", old_shell.c_str(), 1); else unsetenv("SHELL");
    if (saved_env) setenv("ENV", old_env.c_str(), 1); else unsetenv("ENV");
    EXPECT_EQ(status, 5);
    EXPECT_EQ(row(0), "SHELL=" + shell + " could not be run: " + GetParam().why + ".");
    EXPECT_EQ(row(1), "/bin/sh runs in its place.");
    EXPECT_EQ(row(2), "fallback-ran");
}

INSTANTIATE_TEST_SUITE_P(table, host_exec_unusable_shell, ::testing::ValuesIn(unusable_shells));

// The script's output on row 0, where the cursor was placed, shows that no message came before it.
TEST_F(host_exec_test, a_shell_that_runs_says_nothing_of_its_own) {
    write_file("env.sh", "echo shell-ran; exit 4\n");
    const char* saved_env = getenv("ENV");
    std::string old_env = saved_env ? saved_env : "";
    setenv("ENV", (folder + "/env.sh").c_str(), 1);
    const char* saved_shell = getenv("SHELL");
    std::string old_shell = saved_shell ? saved_shell : "";
    setenv("SHELL", "/bin/sh", 1);
    place_cursor(0, 0);
    int status = host_exec(host_comspec, "/c command");
    if (saved_shell) setenv("SHELL", old_shell.c_str(), 1); else unsetenv("SHELL");
    if (saved_env) setenv("ENV", old_env.c_str(), 1); else unsetenv("ENV");
    EXPECT_EQ(status, 4);
    EXPECT_EQ(row(0), "shell-ran");
}

// Row 0 must survive, so running a command doesn't clear the screen. The text starts at column 4,
// and the newline also returns to column 0. "second " fills columns 0 to 6, so the bright yellow
// (0x0E) begins at column 7, and the 13 characters leave the cursor at column 13.
TEST_F(host_exec_test, output_lands_on_the_pc_screen_at_the_cursor) {
    sim_set_cell(0, 0, 'K', 0x1F);
    place_cursor(2, 4);
    ASSERT_EQ(host_exec(host_comspec, "/c printf 'first\\nsecond \\033[1;33mbright'"), 0);
    EXPECT_EQ(row(0), "K");
    EXPECT_EQ(sim_attr(0, 0), 0x1F);
    EXPECT_EQ(row(2), "    first");
    EXPECT_EQ(row(3), "second bright");
    EXPECT_EQ(sim_attr(3, 0), 0x07);
    EXPECT_EQ(sim_attr(3, 7), 0x0E);
    int r, c;
    sim_cursor(&r, &c);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 13);
}

// Only fragments are matched, since shells word this message differently.
TEST_F(host_exec_test, missing_program_is_reported_on_the_pc_screen) {
    place_cursor(0, 0);
    host_exec(host_comspec, "/c bipath bimodem.pth");
    EXPECT_NE(row(0).find("bipath"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("not found"), std::string::npos) << row(0);
}

// printf repeats its format for each argument, so a single bar after "a b" shows that the quoted
// space didn't split it.
TEST_F(host_exec_test, line_runs_in_the_working_directory_with_its_bytes) {
    ASSERT_EQ(host_exec(host_comspec, "/c printf '%s|' \"$PWD\" 'a b' > out.txt"), 0);
    EXPECT_EQ(file_bytes("out.txt"), folder + "|a b|");
}

TEST_F(host_exec_test, program_in_the_working_directory_is_found) {
    put_script("standin", "printf '%s' \"$*\" > standin.log\n");
    ASSERT_EQ(host_exec(host_comspec, "/c standin /R /x kelvor.log"), 0);
    EXPECT_EQ(file_bytes("standin.log"), "/R /x kelvor.log");
}

// exec bypasses the shell's builtin true and forces a PATH search. Status 9 would mean the
// folder's script was found first.
TEST_F(host_exec_test, host_command_wins_over_a_file_in_the_working_directory) {
    put_script("true", "exit 9\n");
    EXPECT_EQ(host_exec(host_comspec, "/c exec true"), 0);
}

// The && chain makes the status nonzero if standard input isn't a terminal. stty prints rows
// before columns.
TEST_F(host_exec_test, program_sees_a_terminal_of_the_pc_screens_size) {
    ASSERT_EQ(host_exec(host_comspec, "/c test -t 0 && stty size > size.txt && printf %s \"$TERM\" > term.txt"), 0);
    EXPECT_EQ(file_bytes("size.txt"), "25 80\n");
    EXPECT_EQ(file_bytes("term.txt"), "xterm");
}

// The child can exit while its output is still waiting to be read, so the last lines are the ones
// at risk.
TEST_F(host_exec_test, output_of_a_program_that_ends_at_once_is_all_shown) {
    place_cursor(0, 0);
    ASSERT_EQ(host_exec(host_comspec, "/c seq 1 30"), 0);
    // 30 lines and the line the cursor ends on: the screen scrolled by 6.
    EXPECT_EQ(row(0), "7");
    EXPECT_EQ(row(23), "30");
    EXPECT_EQ(row(24), "");
}

struct type_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
};

// Rows are compared from row 0 down, and the empty ones check that nothing more was shown. Byte
// 0x1A ends the text, so "two" never appears. A tab after "a" moves from column 1 to column 8,
// leaving seven blanks. Code page 437 bytes reach the screen cells unchanged.
const type_case type_cases[] = {
    {"crlf_lines", "one\r\ntwo\r\n", {"one", "two", ""}},
    {"bare_lf_lines", "one\ntwo\n", {"one", "two", ""}},
    {"stops_at_1a", "one\r\n\x1atwo\r\n", {"one", "", ""}},
    {"code_page_437", "\xc9\xcd\xbb \x82t\xe9", {"\xc9\xcd\xbb \x82t\xe9", "", ""}},
    {"tab_to_column_8", "a\tb", {"a       b", "", ""}},
    {"no_line_end", "last", {"last", "", ""}},
};

class host_exec_type : public host_exec_test, public ::testing::WithParamInterface<type_case> {};

TEST_P(host_exec_type, shows_the_file_as_dos_does) {
    write_file("bimodem.pth", GetParam().bytes);
    place_cursor(0, 0);
    EXPECT_EQ(host_exec(host_comspec, "/c type bimodem.pth"), 0);
    for (size_t r = 0; r < GetParam().rows.size(); ++r) EXPECT_EQ(row((int)r), GetParam().rows[r]) << r;
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(table, host_exec_type, ::testing::ValuesIn(type_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(host_exec_test, type_of_a_missing_file_says_so) {
    place_cursor(0, 0);
    EXPECT_EQ(host_exec(host_comspec, "/c type bimodem.pth"), 1);
    EXPECT_EQ(row(0), "File not found - bimodem.pth");
}

// The long name is reached by its 8.3 alias: six characters, ~1 and the extension. The captured
// line ends with a line break, so the second command's message lands on row 1.
TEST_F(host_exec_test, type_reads_through_dos_names_only) {
    write_file("my-capture-2024.txt", "captured\r\n");
    place_cursor(0, 0);
    EXPECT_EQ(host_exec(host_comspec, "/c type MY-CAP~1.TXT"), 0);
    EXPECT_EQ(row(0), "captured");
    EXPECT_EQ(host_exec(host_comspec, "/c type ..\\etc\\passwd"), 1);
    EXPECT_EQ(row(1), "File not found - ..\\etc\\passwd");
}

}  // namespace
