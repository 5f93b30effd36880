// key_ready, read_key, get_char and read_line.
#include <string.h>

#include "tests/console/console_fixture.h"

namespace {

void push_all(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) ASSERT_TRUE(sim_push_key(k));
}

struct ready_case {
    std::vector<uint16_t> keys;
    uint16_t result;
    int left;  // keys still waiting
};

// A code of 0 is what Ctrl-Break leaves: not a key, and out of the way.
const ready_case ready_cases[] = {
    {{}, 0, 0},
    {{0x1E61}, 0x1E61, 1},
    {{0x4800, 0x1E61}, 0x4800, 2},
    {{0x0000}, 0, 0},
    {{0x0000, 0x1E61}, 0x1E61, 1},
    {{0x0000, 0x0000, 0x3B00}, 0x3B00, 1},
    {{0x1C0D, 0x0000}, 0x1C0D, 2},
};

class key_ready_cases : public console_fixture, public ::testing::WithParamInterface<ready_case> {};

TEST_P(key_ready_cases, reports_without_taking) {
    const ready_case& c = GetParam();
    push_all(c.keys);
    int idle_calls = 0;
    sim_set_idle_hook([&] { ++idle_calls; return true; });
    EXPECT_EQ(key_ready(), c.result);
    EXPECT_EQ(sim_keys_waiting(), c.left);
    EXPECT_EQ(key_ready(), c.result);  // still there
    // An empty buffer is reported at once, not waited for.
    EXPECT_LE(idle_calls, 2);
}

INSTANTIATE_TEST_SUITE_P(buffers, key_ready_cases, ::testing::ValuesIn(ready_cases));

TEST_F(console_fixture, read_key_takes_the_key) {
    push_all({0x4B00, 0x1E61});
    EXPECT_EQ(read_key(), 0x4B00);
    EXPECT_EQ(read_key(), 0x1E61);
    EXPECT_EQ(sim_keys_waiting(), 0);
}

int read_key_result;
int read_key_program(int, char**) {
    console_start();
    read_key_result = read_key();
    return 0;
}

TEST_F(console_fixture, read_key_waits_for_a_key) {
    int idle_calls = 0;
    sim_set_idle_hook([&] {
        if (++idle_calls == 3) sim_push_key(0x011B);
        return true;
    });
    EXPECT_EQ(sim_run(read_key_program, {"T"}), 0);
    EXPECT_EQ(read_key_result, 0x011B);
    EXPECT_EQ(idle_calls, 3);
}

struct get_char_case {
    std::vector<uint16_t> keys;
    std::vector<int> results;
};

const get_char_case get_char_cases[] = {
    {{0x1E61}, {'a'}},
    {{0x1C0D, 0x011B}, {13, 27}},
    {{0x4800}, {0, 0x48}},
    {{0x3B00, 0x1E41}, {0, 0x3B, 'A'}},
    {{0x2D00, 0x5000, 0x4D00}, {0, 0x2D, 0, 0x50, 0, 0x4D}},
    {{0x4400, 0x0E08}, {0, 0x44, 8}},
};

int get_char_results[8];
int get_char_count;
int get_char_program(int, char**) {
    console_start();
    for (int i = 0; i < get_char_count; ++i) get_char_results[i] = get_char();
    return 0;
}

class get_char_cases_test : public console_fixture, public ::testing::WithParamInterface<get_char_case> {};

TEST_P(get_char_cases_test, extended_keys_come_as_0_then_the_scan_code) {
    const get_char_case& c = GetParam();
    push_all(c.keys);
    get_char_count = (int)c.results.size();
    // No idle hook: a call that waited with the buffer empty would end the
    // run, so the scan code after a 0 must come without waiting.
    EXPECT_EQ(sim_run(get_char_program, {"T"}), 0);
    EXPECT_EQ(std::vector<int>(get_char_results, get_char_results + get_char_count), c.results);
    EXPECT_EQ(sim_beeps(), 0);
    // No echo.
    EXPECT_EQ(sim_row_text(0), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(keys, get_char_cases_test, ::testing::ValuesIn(get_char_cases));

// ---- read_line ---------------------------------------------------------

char line[128 + 16];
int read_line_program(int, char**) {
    console_start();
    memset(line, 0x55, sizeof line);
    read_line(line);
    return 0;
}

struct line_case {
    const char* name;
    std::string typed;
    std::string stored;
    int beeps;
};

const line_case line_cases[] = {
    {"plain", "hello\r", "hello", 0},
    {"empty", "\r", "", 0},
    {"backspace_edits", "helo\b\blp\r", "help", 0},
    {"backspace_on_empty_line", "\b\bab\r", "ab", 0},
    {"blanks_kept", "  a b  \r", "  a b  ", 0},
    {"127_characters_fit", std::string(127, 'x') + "\r", std::string(127, 'x'), 0},
    {"beyond_127_beeps", std::string(130, 'y') + "\r", std::string(127, 'y'), 3},
    {"room_after_backspace", std::string(127, 'z') + "q\bw\r", std::string(126, 'z') + "w", 1},
};

class read_line_cases : public console_fixture, public ::testing::WithParamInterface<line_case> {};

TEST_P(read_line_cases, stores_the_typed_characters) {
    const line_case& c = GetParam();
    // The ring holds 15 keys: feed the rest as the program waits.
    size_t fed = 0;
    sim_set_idle_hook([&] {
        bool any = false;
        while (fed < c.typed.size() && sim_keys_waiting() < 15) {
            char s[2] = {c.typed[fed++], 0};
            sim_push_text(s);
            any = true;
        }
        return any;
    });
    EXPECT_EQ(sim_run(read_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), c.stored);
    EXPECT_EQ((uint8_t)line[c.stored.size() + 1], 0x55);  // nothing past the NUL
    EXPECT_EQ(sim_beeps(), c.beeps);
    EXPECT_EQ(fed, c.typed.size());
}

INSTANTIATE_TEST_SUITE_P(lines, read_line_cases, ::testing::ValuesIn(line_cases),
                         [](const ::testing::TestParamInfo<line_case>& i) { return std::string(i.param.name); });

int window_line_program(int, char**) {
    console_start();
    set_window(10, 5, 20, 10);
    set_text_attr(0x1F);
    bios_video_set_cursor(0, 4, 75);
    read_line(line);
    return 0;
}

TEST_F(console_fixture, read_line_echo_keeps_cell_attributes_and_wraps_at_the_screen_edge) {
    fill_screen('.', 0x4E);
    sim_push_text("abcdefgh\r");
    EXPECT_EQ(sim_run(window_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), "abcdefgh");
    EXPECT_EQ(sim_row_text(4).substr(74), ".abcde");
    EXPECT_EQ(sim_row_text(5).substr(0, 4), "fgh.");
    for (int c = 75; c < 80; ++c) EXPECT_EQ(sim_attr(4, c), 0x4E);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(sim_attr(5, c), 0x4E);
    // ENTER is echoed as carriage return and line feed.
    EXPECT_EQ(cursor(), std::make_pair(1, 7));
}

int bottom_line_program(int, char**) {
    console_start();
    bios_video_set_cursor(0, 24, 78);
    read_line(line);
    return 0;
}

TEST_F(console_fixture, read_line_echo_scrolls_the_whole_screen_at_the_bottom) {
    fill_screen('.', 0x07);
    sim_set_cell(0, 0, 'T', 0x07);
    sim_push_text("abc\r");
    EXPECT_EQ(sim_run(bottom_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), "abc");
    // "ab" ends row 25, "c" wraps and scrolls, ENTER's line feed scrolls again.
    EXPECT_EQ(sim_row_text(22).substr(76), "..ab");
    EXPECT_EQ(sim_row_text(23).substr(0, 2), "c ");
    EXPECT_EQ(sim_row_text(24), std::string(80, ' '));
    EXPECT_EQ(sim_row_text(0), std::string(80, '.'));
    EXPECT_EQ(cursor(), std::make_pair(1, 25));
}

TEST_F(console_fixture, read_line_backspace_erases_the_echo) {
    sim_push_text("abc\b\bX\r");
    EXPECT_EQ(sim_run(read_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), "aX");
    EXPECT_EQ(sim_row_text(0).substr(0, 4), "aX  ");
}

// ---- a wait for any key, then a line --------------------------------------

// DOS's console device keeps the scan code of a key without a character
// after handing over its 0, and gives it to its next read of any kind: a
// line read after get_char takes it as its first character, and
// take_any_key leaves nothing behind.
struct key_then_line_case {
    const char* name;
    uint16_t key;
    std::string after_get_char;      // the line read after get_char
};

const key_then_line_case key_then_line_cases[] = {
    {"up", 0x4800, "Hok"},
    {"f1", 0x3B00, ";ok"},
    {"alt_x", 0x2D00, "-ok"},
    {"right", 0x4D00, "Mok"},
    {"letter", 0x1E61, "ok"},
    {"escape", 0x011B, "ok"},
};

bool taking_whole_key;
int key_then_line_program(int, char**) {
    console_start();
    if (taking_whole_key)
        take_any_key();
    else
        get_char();
    memset(line, 0x55, sizeof line);
    read_line(line);
    return 0;
}

class key_then_line_test : public console_fixture, public ::testing::WithParamInterface<key_then_line_case> {};

TEST_P(key_then_line_test, get_char_leaves_the_scan_code_to_the_line) {
    sim_push_key(GetParam().key);
    sim_push_text("ok\r");
    taking_whole_key = false;
    EXPECT_EQ(sim_run(key_then_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), GetParam().after_get_char);
}

TEST_P(key_then_line_test, take_any_key_leaves_nothing) {
    sim_push_key(GetParam().key);
    sim_push_text("ok\r");
    taking_whole_key = true;
    EXPECT_EQ(sim_run(key_then_line_program, {"T"}), 0);
    EXPECT_EQ(std::string(line), "ok");
    EXPECT_EQ(sim_row_text(0).substr(0, 3), "ok ");
}

INSTANTIATE_TEST_SUITE_P(keys, key_then_line_test, ::testing::ValuesIn(key_then_line_cases),
                         [](const ::testing::TestParamInfo<key_then_line_case>& i) { return std::string(i.param.name); });

}  // namespace
