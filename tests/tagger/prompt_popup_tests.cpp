// The pop-up over a command interpreter's prompt, which waits for its
// command line inside DOS: each key pressed while the pop-up shows, as
// make and break codes through the keyboard interrupt ORBLAX hooks, must
// reach the pop-up and none the prompt. The pop-up comes from a timer tick
// (DOSBox's own shell waits in its console read, where only the timer path
// runs) or from DOS's idle call inside that wait (a real COMMAND.COM).
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tests/support/case_name.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

const char prompt[] = "\r\nC:\\>";

// "echo TEXT" prints TEXT, "exit" ends with 0; any other line ends with 1.
int prompt_program(int, char**) {
    for (;;) {
        dos_write(1, prompt, sizeof prompt - 1);
        char line[130];
        int n = dos_read(0, line, sizeof line);
        std::string command(line, n > 0 ? (size_t)n : 0);
        if (command == "exit\r\n") return 0;
        if (command.rfind("echo ", 0) != 0) return 1;
        dos_write(1, command.data() + 5, (uint16_t)(command.size() - 5));
    }
}

enum : uint8_t { scan_down = 0x50, scan_space = 0x39, scan_escape = 0x01 };  // make codes

struct entry_case {
    const char* what;
    bool idle_call;   // else a timer tick
};

class prompt_popup : public orblax_fixture, public ::testing::WithParamInterface<entry_case> {
protected:
    // A key pressed and let go, as the keyboard controller reports it.
    void press(uint8_t scan, int times = 1) {
        for (int i = 0; i < times; ++i)
            at_wait([scan] {
                sim_key_scan(scan);
                sim_key_scan((uint8_t)(scan | scan_release));
            });
    }
    void expect_row_cursor(int row) {
        at_wait([row] {
            int r, c;
            sim_cursor(&r, &c);
            EXPECT_EQ(r + 1, row);
            EXPECT_EQ(c + 1, 1);
        });
    }
    std::string row_text(int row, int from, int to) const {
        std::string s;
        for (int c = from; c <= to; ++c) s += (char)sim_char(row - 1, c - 1);
        return s;
    }
};

TEST_P(prompt_popup, every_key_pressed_while_it_shows_reaches_the_popup) {
    ASSERT_EQ(load_orblax(), 0);
    for (const char* line : {"echo line1\r", "echo line2\r", "echo line3\r"})
        at_wait([line] { sim_push_text(line); });
    // Rows: 1 empty, 2 "C:\>echo line1", 3 "line1", 4 empty, 5 "C:\>echo
    // line2", ..., 8 "C:\>echo line3", 9 "line3", 10 empty, 11 the prompt.
    hot_key();
    if (GetParam().idle_call) {
        at_wait([] { sim_dos_set_in_dos(1); });
        idle_call();
    } else {
        tick();
    }
    expect_row_cursor(1);
    press(scan_down, 4);
    expect_row_cursor(5);
    press(scan_space);
    press(scan_down, 2);
    expect_row_cursor(8);
    press(scan_space);
    press(scan_escape);
    at_wait([] {
        sim_dos_set_in_dos(0);
        sim_push_text("exit\r");
    });
    // The prompt read exactly "exit": nothing of the pop-up's keys came
    // through to it.
    EXPECT_EQ(sim_run(prompt_program, {"COMMAND"}), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    // Both rows give the same name: the second tag appends nothing and
    // says so where a confirmation would stand.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("C:\\>ECHO"));
    EXPECT_EQ(row_text(5, 1, 19), "C:\\>ECHO      <<===");
    for (int c = 1; c <= 19; ++c) EXPECT_EQ(sim_attr(4, c - 1), 0x0C) << c;
    EXPECT_EQ(row_text(8, 1, 19), "PICKED ALREADY!    ");
    for (int c = 1; c <= 19; ++c) EXPECT_EQ(sim_attr(7, c - 1), 0x4F) << c;
    EXPECT_EQ(row_text(4, 1, 19), std::string(19, ' '));
    EXPECT_EQ(sim_keys_waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(entries, prompt_popup,
                         ::testing::Values(entry_case{"timer tick", false}, entry_case{"idle call", true}),
                         name_from_what());

}  // namespace
