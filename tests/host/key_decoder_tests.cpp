// Terminal byte sequences to BIOS key codes.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/key_decoder.h"

namespace {

struct key_case {
    const char* bytes;
    uint16_t code;
};

// Every sequence decoded whole, as a terminal sends it in one write.
const key_case key_cases[] = {
    // letters: scan code of the key, upper case with Shift
    {"a", 0x1E61}, {"A", 0x1E41}, {"q", 0x1071}, {"z", 0x2C7A}, {"m", 0x326D}, {"P", 0x1950},
    // digits and punctuation of the US layout
    {"1", 0x0231}, {"0", 0x0B30}, {"!", 0x0221}, {"@", 0x0340}, {")", 0x0B29},
    {"-", 0x0C2D}, {"_", 0x0C5F}, {"=", 0x0D3D}, {"+", 0x0D2B}, {"[", 0x1A5B},
    {"}", 0x1B7D}, {";", 0x273B}, {":", 0x273A}, {"'", 0x2827}, {"\"", 0x2822},
    {"`", 0x2960}, {"~", 0x297E}, {"\\", 0x2B5C}, {"|", 0x2B7C}, {",", 0x332C},
    {"<", 0x333C}, {".", 0x342E}, {"/", 0x352F}, {"?", 0x353F},
    // the control characters
    {"\r", 0x1C0D}, {" ", 0x3920}, {"\x7f", 0x0E08}, {"\b", 0x0E08}, {"\t", 0x0F09},
    {"\x01", 0x1E01}, {"\x03", 0x2E03}, {"\x1a", 0x2C1A}, {"\n", 0x240A},
    {"\x1c", 0x2B1C}, {"\x1d", 0x1B1D},
    // cursor keys: normal and application mode
    {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[D", 0x4B00}, {"\x1b[C", 0x4D00},
    {"\x1bOA", 0x4800}, {"\x1bOB", 0x5000}, {"\x1bOD", 0x4B00}, {"\x1bOC", 0x4D00},
    // Home/End: xterm, tmux/screen and the console, rxvt
    {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00}, {"\x1bOH", 0x4700}, {"\x1bOF", 0x4F00},
    {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00}, {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00},
    {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300}, {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100},
    // F1-F10: xterm/tmux, rxvt, the Linux console
    {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
    {"\x1b[11~", 0x3B00}, {"\x1b[14~", 0x3E00}, {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000},
    {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200}, {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400},
    {"\x1b[[A", 0x3B00}, {"\x1b[[B", 0x3C00}, {"\x1b[[E", 0x3F00},
    // modifiers: Shift, Ctrl, Alt on function and cursor keys
    {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800},
    {"\x1b[21;2~", 0x5D00}, {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100},
    {"\x1bO2P", 0x5400}, {"\x1b[1;5D", 0x7300}, {"\x1b[1;5C", 0x7400},
    {"\x1b[1;5H", 0x7700}, {"\x1b[1;5F", 0x7500}, {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600},
    {"\x1b[1;2A", 0x4800}, {"\x1b[1;5A", 0x4800}, {"\x1b[Z", 0x0F00},
    // Alt: ESC before the key
    {"\x1b" "a", 0x1E00}, {"\x1b" "A", 0x1E00}, {"\x1b" "x", 0x2D00}, {"\x1b" "1", 0x7800},
    {"\x1b" "0", 0x8100}, {"\x1b" "-", 0x8200}, {"\x1b" "=", 0x8300}, {"\x1b" "\x7f", 0x0E00},
    {"\x1b" "\r", 0x1C00},
    // keypad in application mode
    {"\x1bOM", 0x1C0D}, {"\x1bOk", 0x4E2B}, {"\x1bOm", 0x4A2D}, {"\x1bOp", 0x5230},
    // characters of code page 437 typed as UTF-8
    {"\xc3\xa9", 0x0082}, {"\xc3\x9c", 0x009A}, {"\xe2\x96\x91", 0x00B0},
};

std::vector<uint8_t> bytes_of(const char* text) {
    return std::vector<uint8_t>(text, text + strlen(text));
}

class key_decoder_cases : public ::testing::TestWithParam<key_case> {};

TEST_P(key_decoder_cases, whole_sequence_is_one_key) {
    std::vector<uint8_t> bytes = bytes_of(GetParam().bytes);
    for (bool complete : {false, true}) {
        terminal_key key = decode_terminal_key(bytes.data(), bytes.size(), complete);
        EXPECT_EQ(key.length, (int)bytes.size()) << "complete " << complete;
        EXPECT_EQ(key.code, GetParam().code) << std::hex << "got " << key.code;
    }
}

TEST_P(key_decoder_cases, key_followed_by_more_input_takes_only_its_bytes) {
    std::vector<uint8_t> bytes = bytes_of(GetParam().bytes);
    size_t own = bytes.size();
    bytes.push_back('x');
    terminal_key key = decode_terminal_key(bytes.data(), bytes.size(), false);
    EXPECT_EQ(key.length, (int)own);
    EXPECT_EQ(key.code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(table, key_decoder_cases, ::testing::ValuesIn(key_cases));

// Sequences that can still go on wait for more; once the escape wait has
// passed they are decided as they stand.
struct partial_case {
    const char* bytes;
    int length_when_complete;
    int code_when_complete;
};

const partial_case partial_cases[] = {
    {"\x1b", 1, 0x011B},        // a lone ESC is the Esc key
    {"\x1b[", 2, 0x1A00},       // Alt+[
    {"\x1bO", 2, 0x1800},       // Alt+O
    {"\x1b[1;", 4, -1},         // cut off: dropped
    {"\x1b[1", 3, -1},
    {"\x1b[[", 3, -1},
    {"\xc3", 1, -1},            // half a UTF-8 character
    {"\xe2\x96", 2, -1},
};

class key_decoder_partial : public ::testing::TestWithParam<partial_case> {};

TEST_P(key_decoder_partial, waits_then_decides) {
    std::vector<uint8_t> bytes = bytes_of(GetParam().bytes);
    terminal_key waiting = decode_terminal_key(bytes.data(), bytes.size(), false);
    EXPECT_EQ(waiting.length, 0);
    terminal_key decided = decode_terminal_key(bytes.data(), bytes.size(), true);
    EXPECT_EQ(decided.length, GetParam().length_when_complete);
    EXPECT_EQ(decided.code, GetParam().code_when_complete);
}

INSTANTIATE_TEST_SUITE_P(table, key_decoder_partial, ::testing::ValuesIn(partial_cases));

// For an outside program: the keys as its own terminal passes them on.
// ESC before a character stays the Esc key, the character comes after it
// on its own; any UTF-8 character arrives whole; the rest as for the PC.
struct child_key_case {
    const char* name;
    const char* bytes;
    std::vector<int> codes;
};

const child_key_case child_key_cases[] = {
    {"escape_then_colon", "\x1b:", {0x011B, 0x273A}},
    {"escape_then_letter", "\x1bq", {0x011B, 0x1071}},
    {"escape_then_bracket_alone", "\x1b[", {0x011B, 0x1A5B}},
    {"escape_then_o_alone", "\x1bO", {0x011B, 0x184F}},
    {"arrow_still_an_arrow", "\x1b[A", {0x4800}},
    {"function_key", "\x1bOP", {0x3B00}},
    {"euro_sign", "\xe2\x82\xac", {typed_character | 0x20AC}},
    {"cjk", "\xe6\x97\xa5", {typed_character | 0x65E5}},
    {"emoji", "\xf0\x9f\x98\x80", {typed_character | 0x1F600}},
    {"e_acute", "\xc3\xa9", {typed_character | 0xE9}},
    {"surrogate_is_no_character", "\xed\xa0\x80", {}},
    {"ctrl_z", "\x1a", {0x2C1A}},
};

class key_decoder_for_child : public ::testing::TestWithParam<child_key_case> {};

TEST_P(key_decoder_for_child, gives) {
    std::vector<uint8_t> bytes = bytes_of(GetParam().bytes);
    std::vector<int> codes;
    size_t at = 0;
    while (at < bytes.size()) {
        terminal_key key = decode_terminal_key(bytes.data() + at, bytes.size() - at, true, keys_for_child);
        ASSERT_GT(key.length, 0);
        at += (size_t)key.length;
        if (key.code >= 0) codes.push_back(key.code);
    }
    EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(table, key_decoder_for_child, ::testing::ValuesIn(child_key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys decoded for a child that it left unread go to the PC's program:
// a character as its code page 437 glyph, where there is one.
TEST(key_decoder_pc_key_of, typed_characters_as_glyphs) {
    EXPECT_EQ(pc_key_of(0x1E61), 0x1E61);
    EXPECT_EQ(pc_key_of(typed_character | 0xE9), 0x0082);
    EXPECT_EQ(pc_key_of(typed_character | 0x2591), 0x00B0);
    EXPECT_EQ(pc_key_of(typed_character | 0x20AC), -1);
}

// Bytes that make no key are taken and give nothing; what follows them is
// decoded on its own.
struct ignored_case {
    const char* bytes;
    int length;
};

const ignored_case ignored_cases[] = {
    {"\x1b[23~", 5},      // F11: only the enhanced BIOS functions report it
    {"\x1b[I", 3},        // focus in
    {"\x1b[?1;2c", 7},    // a device attribute report
    {"\x1b[99~", 5},
    {"\x80", 1},          // a stray continuation byte
    {"\xff", 1},
    {"\xe4\xb8\xad", 3},  // a character code page 437 does not have
};

class key_decoder_ignored : public ::testing::TestWithParam<ignored_case> {};

TEST_P(key_decoder_ignored, is_taken_without_a_key) {
    std::vector<uint8_t> bytes = bytes_of(GetParam().bytes);
    terminal_key key = decode_terminal_key(bytes.data(), bytes.size(), true);
    EXPECT_EQ(key.length, GetParam().length);
    EXPECT_EQ(key.code, -1);
}

INSTANTIATE_TEST_SUITE_P(table, key_decoder_ignored, ::testing::ValuesIn(ignored_cases));

// Mouse reports: taken whole for the PC, whatever bytes they hold; for a
// child the report with xterm's button byte and 1-based place.
struct mouse_case {
    std::string bytes;
    int length;
    int button_byte;
    bool released;
    int column, row;
};

const mouse_case mouse_cases[] = {
    {std::string("\x1b[M PG", 6), 6, 0, false, 48, 39},         // X10: button 1 pressed
    {std::string("\x1b[M#PG", 6), 6, 3, true, 48, 39},          // X10: released
    {std::string("\x1b[M`!!", 6), 6, 64, false, 1, 1},          // X10: wheel up at the corner
    {std::string("\x1b[M\xff\x80\x9b", 6), 6, 0xDF & 0x7F, false, 96, 123},  // bytes above 7Fh
    {"\x1b[<0;16;7M", 10, 0, false, 16, 7},                       // SGR: pressed
    {"\x1b[<0;16;7m", 10, 0, true, 16, 7},                        // SGR: released
    {"\x1b[<35;300;200M", 14, 35, false, 255, 200},               // SGR: motion, far out
};

class key_decoder_mouse : public ::testing::TestWithParam<mouse_case> {};

TEST_P(key_decoder_mouse, is_no_key_for_the_pc) {
    const std::string& text = GetParam().bytes;
    terminal_key key = decode_terminal_key((const uint8_t*)text.data(), text.size(), false);
    EXPECT_EQ(key.length, GetParam().length);
    EXPECT_EQ(key.code, -1);
}

TEST_P(key_decoder_mouse, is_a_report_for_a_child) {
    const std::string& text = GetParam().bytes;
    terminal_key key = decode_terminal_key((const uint8_t*)text.data(), text.size(), false, keys_for_child);
    ASSERT_EQ(key.length, GetParam().length);
    ASSERT_TRUE(is_mouse_report(key.code));
    EXPECT_EQ(pc_key_of(key.code), -1);
    mouse_event event = mouse_event_of(key.code);
    EXPECT_EQ(event.button_byte, GetParam().button_byte);
    EXPECT_EQ(event.released, GetParam().released);
    EXPECT_EQ(event.column, GetParam().column);
    EXPECT_EQ(event.row, GetParam().row);
}

TEST_P(key_decoder_mouse, waits_for_all_of_it) {
    const std::string& text = GetParam().bytes;
    for (size_t cut = 1; cut < text.size(); ++cut) {
        terminal_key key = decode_terminal_key((const uint8_t*)text.data(), cut, false);
        EXPECT_EQ(key.length, 0) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(table, key_decoder_mouse, ::testing::ValuesIn(mouse_cases));

TEST(key_decoder, report_cut_off_for_good_is_dropped_whole) {
    terminal_key key = decode_terminal_key((const uint8_t*)"\x1b[M P", 5, true);
    EXPECT_EQ(key.length, 5);
    EXPECT_EQ(key.code, -1);
}

// In a single-byte locale each byte above 7Fh is a character of its set.
TEST(key_decoder, single_byte_set_bytes_are_its_characters) {
    locale_charset latin_1 = {false, {}};
    for (int i = 0; i < 128; ++i) latin_1.upper_half[i] = 0x80 + (uint32_t)i;
    const uint8_t e_acute = 0xE9, u_umlaut = 0xFC, c1 = 0x9B, pound = 0xA3;
    EXPECT_EQ(decode_terminal_key(&e_acute, 1, false, keys_for_pc, &latin_1).code, 0x82);  // cp437 e acute
    EXPECT_EQ(decode_terminal_key(&u_umlaut, 1, false, keys_for_pc, &latin_1).code, 0x81);
    EXPECT_EQ(decode_terminal_key(&pound, 1, false, keys_for_pc, &latin_1).code, 0x9C);
    terminal_key control = decode_terminal_key(&c1, 1, false, keys_for_pc, &latin_1);
    EXPECT_EQ(control.length, 1);
    EXPECT_EQ(control.code, -1);
    EXPECT_EQ(decode_terminal_key(&e_acute, 1, false, keys_for_child, &latin_1).code, typed_character | 0xE9);
    // The same byte in a UTF-8 locale is half a character.
    EXPECT_EQ(decode_terminal_key(&e_acute, 1, false).length, 0);
}

// Decodes a whole stream the way the front end does.
std::vector<int> decode_stream(const std::string& text) {
    std::vector<int> codes;
    const uint8_t* bytes = (const uint8_t*)text.data();
    size_t at = 0;
    while (at < text.size()) {
        terminal_key key = decode_terminal_key(bytes + at, text.size() - at, true);
        EXPECT_GT(key.length, 0);
        if (key.length <= 0) break;
        at += (size_t)key.length;
        if (key.code >= 0) codes.push_back(key.code);
    }
    return codes;
}

TEST(key_decoder, two_escapes_are_two_esc_keys) {
    EXPECT_EQ(decode_stream("\x1b\x1b"), (std::vector<int>{0x011B, 0x011B}));
}

TEST(key_decoder, escape_before_a_control_character_is_esc_then_that_key) {
    EXPECT_EQ(decode_stream("\x1b\x01"), (std::vector<int>{0x011B, 0x1E01}));
}

TEST(key_decoder, control_byte_inside_a_sequence_ends_it) {
    EXPECT_EQ(decode_stream("\x1b[1\r"), (std::vector<int>{0x1C0D}));
}

TEST(key_decoder, endless_sequence_is_dropped_at_its_limit) {
    std::string noise = "\x1b[" + std::string(100, '1') + "A";
    std::vector<int> codes = decode_stream(noise);
    // The digits past the limit are typed digits again, the A a letter.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 0x1E41);
    EXPECT_EQ(codes.front(), 0x0231);
}

TEST(key_decoder, arrows_typed_in_a_row) {
    EXPECT_EQ(decode_stream("\x1b[A\x1b[B\x1bOD" "a"),
              (std::vector<int>{0x4800, 0x5000, 0x4B00, 0x1E61}));
}

TEST(key_decoder, nothing_to_decode) {
    terminal_key key = decode_terminal_key(nullptr, 0, true);
    EXPECT_EQ(key.length, 0);
}

// Every byte string of up to three bytes from an alphabet of the bytes
// that matter: always progress, never past the end.
TEST(key_decoder, any_short_input_makes_progress_within_bounds) {
    const uint8_t alphabet[] = {0x1B, '[', 'O', '1', ';', '~', 'A', 'a', 0x7F, 0x00, 0x0D, 0xC3, 0xA9, 0xE2, 0x80, 0xFF};
    const size_t n = sizeof alphabet;
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            for (size_t c = 0; c < n; ++c) {
                uint8_t bytes[3] = {alphabet[a], alphabet[b], alphabet[c]};
                for (size_t length = 1; length <= 3; ++length) {
                    terminal_key key = decode_terminal_key(bytes, length, true);
                    ASSERT_GE(key.length, 1);
                    ASSERT_LE(key.length, (int)length);
                    ASSERT_GE(key.code, -1);
                    ASSERT_LE(key.code, 0xFFFF);
                    terminal_key waiting = decode_terminal_key(bytes, length, false);
                    ASSERT_GE(waiting.length, 0);
                    ASSERT_LE(waiting.length, (int)length);
                }
            }
}

// Longer streams of random bytes, biased towards the ones that start and
// fill sequences, decoded whole: every byte is taken exactly once.
TEST(key_decoder, random_streams_are_taken_byte_for_byte) {
    const uint8_t favoured[] = {0x1B, '[', 'O', ';', '~', '1', '5', 0xC3, 0xE2, 0x80};
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> bytes(1 + next() % 40);
        for (uint8_t& byte : bytes)
            byte = next() % 2 ? favoured[next() % sizeof favoured] : (uint8_t)next();
        size_t at = 0;
        while (at < bytes.size()) {
            bool complete = next() % 2;
            terminal_key key = decode_terminal_key(bytes.data() + at, bytes.size() - at, complete);
            if (key.length == 0) {
                ASSERT_FALSE(complete);
                continue;
            }
            ASSERT_LE((size_t)key.length, bytes.size() - at);
            ASSERT_LE(key.code, 0xFFFF);
            at += (size_t)key.length;
        }
    }
}

}  // namespace
