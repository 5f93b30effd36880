// The terminal that outside programs print into, over the PC's text page:
// their output lands at the BIOS cursor over what the screen held, scrolls
// the PC's own cells, moves the BIOS cursor; keys typed at the PC reach
// them as an xterm would send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_decoder.h"
#include "host/pc_terminal.h"
#include "platform/sim/sim_pc.h"

namespace {

std::string sent;
int bells;

void record(const char* bytes, size_t count) { sent.append(bytes, count); }
void ring() { ++bells; }

class pc_terminal : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        sent.clear();
        bells = 0;
        // A screen full of the row's letter in yellow on blue.
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column)
                sim_set_cell(row, column, (uint8_t)('a' + row), 0x1E);
    }
    void TearDown() override { pc_terminal_stop(); }
    void start_at(int row, int column) {
        sim_memory()[0x450] = (uint8_t)column;
        sim_memory()[0x451] = (uint8_t)row;
        pc_terminal_start(record, ring);
    }
    void write(const std::string& text) { pc_terminal_write(text.data(), text.size()); }
    std::string row_text(int row, int from, int count) {
        return sim_row_text(row).substr((size_t)from, (size_t)count);
    }
    std::pair<int, int> cursor() {
        int row, column;
        sim_cursor(&row, &column);
        return {row, column};
    }
};

TEST_F(pc_terminal, output_starts_at_the_cursor_and_leaves_the_rest) {
    start_at(10, 5);
    write("hello");
    EXPECT_EQ(row_text(10, 0, 12), "kkkkkhellokk");
    EXPECT_EQ(sim_attr(10, 4), 0x1E);
    EXPECT_EQ(sim_attr(10, 5), 0x07);
    EXPECT_EQ(sim_attr(10, 10), 0x1E);
    EXPECT_EQ(row_text(9, 0, 80), std::string(80, 'j'));
    EXPECT_EQ(cursor(), std::make_pair(10, 10));
}

TEST_F(pc_terminal, line_ends_move_the_bios_cursor) {
    start_at(3, 40);
    write("one\r\ntwo\r\n");
    EXPECT_EQ(row_text(3, 40, 3), "one");
    EXPECT_EQ(row_text(4, 0, 4), "twoe");
    EXPECT_EQ(cursor(), std::make_pair(5, 0));
}

TEST_F(pc_terminal, scrolling_moves_the_screen_up_with_the_output) {
    start_at(24, 0);
    write("last\r\nnew");
    EXPECT_EQ(row_text(0, 0, 3), "bbb");  // row 0 (a) scrolled off
    EXPECT_EQ(sim_attr(0, 0), 0x1E);
    EXPECT_EQ(row_text(22, 0, 3), "xxx");
    EXPECT_EQ(row_text(23, 0, 5), "lasty");
    EXPECT_EQ(row_text(24, 0, 80), "new" + std::string(77, ' '));
    EXPECT_EQ(sim_attr(24, 79), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(24, 3));
}

TEST_F(pc_terminal, clearing_blanks_the_whole_screen_in_the_colours_asked_for) {
    start_at(0, 0);
    write("\x1b[44m\x1b[2J\x1b[H");
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            ASSERT_EQ(sim_char(row, column), ' ');
            ASSERT_EQ(sim_attr(row, column), 0x17);
        }
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
}

TEST_F(pc_terminal, inserted_line_pushes_the_pc_rows_down) {
    start_at(5, 0);
    write("\x1b[L");
    EXPECT_EQ(row_text(5, 0, 80), std::string(80, ' '));
    EXPECT_EQ(row_text(6, 0, 3), "fff");
    EXPECT_EQ(row_text(24, 0, 3), "xxx");
    EXPECT_EQ(row_text(4, 0, 3), "eee");
}

TEST_F(pc_terminal, hidden_cursor_is_shown_again_at_the_end) {
    sim_memory()[0x460] = 0x07;
    sim_memory()[0x461] = 0x06;
    start_at(0, 0);
    write("\x1b[?25l");
    EXPECT_EQ(sim_memory()[0x461] & 0x20, 0x20);
    pc_terminal_stop();
    EXPECT_EQ(sim_memory()[0x461], 0x06);
    EXPECT_EQ(sim_memory()[0x460], 0x07);
}

TEST_F(pc_terminal, bell_rings) {
    start_at(0, 0);
    write("z\a\a");
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(row_text(0, 0, 3), "zaa");  // a BEL takes no cell
}

// A full-screen program (less, vim, a curses program) draws on the
// alternate screen; when it leaves, the PC screen is as it was, cursor
// included, with what was printed before it started.
TEST_F(pc_terminal, alternate_screen_gives_the_pc_screen_back) {
    start_at(10, 5);
    write("$ less");
    write("\x1b[?1049h\x1b[H\x1b[2Jfull screen");
    EXPECT_EQ(row_text(0, 0, 11), "full screen");
    EXPECT_EQ(row_text(10, 0, 12), std::string(12, ' '));
    write("\x1b[24;1Hend\x1b[?1049l");
    EXPECT_EQ(row_text(0, 0, 11), std::string(11, 'a'));
    EXPECT_EQ(sim_attr(0, 0), 0x1E);
    EXPECT_EQ(row_text(10, 0, 13), "kkkkk$ lesskk");
    EXPECT_EQ(row_text(23, 0, 3), "xxx");
    EXPECT_EQ(cursor(), std::make_pair(10, 11));
    write("!");
    EXPECT_EQ(row_text(10, 11, 1), "!");
}

TEST_F(pc_terminal, alternate_screen_starts_blank) {
    start_at(0, 0);
    write("\x1b[?1049h");
    for (int row = 0; row < 25; ++row) ASSERT_EQ(row_text(row, 0, 80), std::string(80, ' ')) << row;
}

struct key_case {
    const char* name;
    int code;
    const char* bytes;
};

const key_case key_cases[] = {
    {"letter", 0x1E61, "a"},
    {"capital", 0x1E41, "A"},
    {"enter", 0x1C0D, "\r"},
    {"backspace", 0x0E08, "\x7f"},
    {"tab", 0x0F09, "\t"},
    {"esc", 0x011B, "\x1b"},
    {"ctrl_c", 0x2E03, "\x03"},
    {"ctrl_d", 0x2004, "\x04"},
    {"up", 0x4800, "\x1b[A"},
    {"left", 0x4B00, "\x1b[D"},
    {"home", 0x4700, "\x1b[H"},
    {"delete", 0x5300, "\x1b[3~"},
    {"page_down", 0x5100, "\x1b[6~"},
    {"f1", 0x3B00, "\x1bOP"},
    {"f10", 0x4400, "\x1b[21~"},
    {"shift_f1", 0x5400, "\x1b[1;2P"},
    {"ctrl_right", 0x7400, "\x1b[1;5C"},
    {"alt_x", 0x2D00, "\x1bx"},
    {"alt_1", 0x7800, "\x1b" "1"},
    {"e_acute", 0x0082, "\xc3\xa9"},
    {"box_corner", 0x00C9, "\xe2\x95\x94"},
    // typed for the program whole, code page 437 or not
    {"typed_euro", typed_character | 0x20AC, "\xe2\x82\xac"},
    {"typed_cjk", typed_character | 0x65E5, "\xe6\x97\xa5"},
    {"typed_e_acute", typed_character | 0xE9, "\xc3\xa9"},
};

class pc_terminal_keys : public pc_terminal, public ::testing::WithParamInterface<key_case> {};

TEST_P(pc_terminal_keys, reach_the_program_as) {
    start_at(0, 0);
    pc_terminal_key(GetParam().code);
    EXPECT_EQ(sent, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(table, pc_terminal_keys, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(pc_terminal, cursor_keys_follow_the_mode_the_program_asked_for) {
    start_at(0, 0);
    write("\x1b[?1h");  // application cursor keys, as readline and editors ask
    pc_terminal_key(0x4800);
    EXPECT_EQ(sent, "\x1bOA");
}

}  // namespace

namespace {

std::vector<int> mouse_modes;
void record_mouse(pc_terminal_mouse mode) { mouse_modes.push_back((int)mode); }

int report(int button_byte, bool released, int column, int row) {
    return mouse_report | button_byte | (released ? mouse_released : 0) | column << 8 | row << 16;
}

// Mouse reports reach the program only while it asks for them, in the
// form it asked for (xterm's: X10 bytes of 32 plus the value, or SGR's
// decimal form with M and m), at its own coordinates.
class pc_terminal_mouse_test : public pc_terminal {
protected:
    void SetUp() override {
        pc_terminal::SetUp();
        mouse_modes.clear();
        pc_terminal_start(record, ring, record_mouse);
    }
};

TEST_F(pc_terminal_mouse_test, no_report_before_the_program_asks) {
    pc_terminal_key(report(0, false, 6, 3));
    pc_terminal_key(report(3, true, 6, 3));
    EXPECT_EQ(sent, "");
}

TEST_F(pc_terminal_mouse_test, clicks_in_x10_form_once_asked) {
    write("\x1b[?1000h");
    EXPECT_EQ(mouse_modes, std::vector<int>{pc_mouse_clicks});
    pc_terminal_key(report(0, false, 6, 3));
    pc_terminal_key(report(3, true, 6, 3));
    EXPECT_EQ(sent, "\x1b[M &#\x1b[M#&#");
    sent.clear();
    pc_terminal_key(report(32, false, 7, 3));  // a motion: not asked for
    EXPECT_EQ(sent, "");
}

TEST_F(pc_terminal_mouse_test, sgr_form_and_drags_when_asked) {
    write("\x1b[?1006;1000h\x1b[?1002h");
    EXPECT_EQ(mouse_modes.back(), (int)pc_mouse_drags);
    pc_terminal_key(report(0, false, 16, 7));
    pc_terminal_key(report(0, true, 16, 7));
    EXPECT_EQ(sent, "\x1b[<0;16;7M\x1b[<0;16;7m");
}

TEST_F(pc_terminal_mouse_test, off_again_and_off_the_screen_send_nothing) {
    write("\x1b[?1000h");
    pc_terminal_key(report(0, false, 81, 3));
    pc_terminal_key(report(0, false, 6, 26));
    EXPECT_EQ(sent, "");
    write("\x1b[?1000l");
    EXPECT_EQ(mouse_modes.back(), (int)pc_mouse_none);
    pc_terminal_key(report(0, false, 6, 3));
    pc_terminal_key(report(3, true, 6, 3));
    EXPECT_EQ(sent, "");
}

TEST_F(pc_terminal_mouse_test, the_end_turns_the_reports_off) {
    write("\x1b[?1003h");
    pc_terminal_stop();
    EXPECT_EQ(mouse_modes, (std::vector<int>{pc_mouse_motion, pc_mouse_none}));
}

}  // namespace
