// Host programs in pseudo-terminals: the end of their output, and what
// they leave unread of what was typed to them.
#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "host/pty_child.h"

namespace {

const char marker[] = "\x1b_end\x1b\\";

int wait_for_end(pty_child* child) {
    int status = -1;
    for (int tries = 0; tries < 1000 && !pty_child_ended(child, &status); ++tries) usleep(10000);
    return status;
}

// What the master gives up to the marker (bounded: 10 s).
std::string output_up_to_marker(pty_child* child) {
    std::string output;
    for (int tries = 0; tries < 1000; ++tries) {
        pollfd wait = {child->master, POLLIN, 0};
        poll(&wait, 1, 10);
        char buffer[256];
        ssize_t got;
        while ((got = read(child->master, buffer, sizeof buffer)) > 0) output.append(buffer, (size_t)got);
        size_t at = output.find(marker);
        if (at != std::string::npos) return output.substr(0, at);
    }
    return "(no marker) " + output;
}

// Reads the master until text has come (bounded: 10 s).
void output_up_to_marker_or(pty_child* child, const char* text) {
    std::string output;
    for (int tries = 0; tries < 1000 && output.find(text) == std::string::npos; ++tries) {
        pollfd wait = {child->master, POLLIN, 0};
        poll(&wait, 1, 10);
        char buffer[256];
        ssize_t got;
        while ((got = read(child->master, buffer, sizeof buffer)) > 0) output.append(buffer, (size_t)got);
    }
    ASSERT_NE(output.find(text), std::string::npos) << output;
}

TEST(pty_child, output_before_the_end_marker_is_all_there) {
    pty_child child;
    ASSERT_TRUE(pty_child_start({"/bin/sh", "-c", "seq 1 2000 | tr -d '\\n'; printf end"}, "xterm",
                                25, 80, &child));
    EXPECT_EQ(wait_for_end(&child), 0);
    ASSERT_TRUE(pty_child_mark_end(&child, marker));
    std::string output = output_up_to_marker(&child);
    // The digits of 1 to 2000: 9 + 180 + 2700 + 4004, then "end".
    EXPECT_EQ(output.size(), 6893u + 3);
    EXPECT_EQ(output.substr(0, 12), "123456789101");
    EXPECT_EQ(output.substr(output.size() - 11), "19992000end");
    pty_child_close(&child);
}

TEST(pty_child, typing_the_child_never_read_is_kept) {
    pty_child child;
    ASSERT_TRUE(pty_child_start({"/bin/sh", "-c", "exit 4"}, "xterm", 25, 80, &child));
    EXPECT_EQ(wait_for_end(&child), 4);
    ASSERT_EQ(write(child.master, "ab\rc", 4), 4);
    // The line discipline made the carriage return a line feed.
    std::string unread;
    for (int tries = 0; tries < 1000 && unread.size() < 4; ++tries) {
        unread += pty_child_unread_input(&child);
        if (unread.size() < 4) usleep(10000);
    }
    EXPECT_EQ(unread, "ab\nc");
    pty_child_close(&child);
}

TEST(pty_child, ctrl_c_interrupts_it) {
    pty_child child;
    // The trap is in place before "ready": the interrupt cannot come early.
    ASSERT_TRUE(pty_child_start({"/bin/sh", "-c", "trap 'exit 7' INT; printf ready; while :; do sleep 0.05; done"},
                                "xterm", 25, 80, &child));
    output_up_to_marker_or(&child, "ready");
    ASSERT_EQ(write(child.master, "\x03", 1), 1);
    EXPECT_EQ(wait_for_end(&child), 7);
    pty_child_close(&child);
}

TEST(pty_child, program_that_cannot_start) {
    pty_child child;
    EXPECT_FALSE(pty_child_start({"/no/such/program"}, "xterm", 25, 80, &child));
    EXPECT_EQ(child.master, -1);
}

}  // namespace
