// Cells of the terminal emulator as PC cells: what a program's SGR
// colours and UTF-8 characters become on the PC screen.
#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"
#include "host/emulator_cell.h"

namespace {

// The first cell after feeding text into a fresh 25 x 80 emulator.
pc_cell first_cell_after(const std::string& text) {
    // Each call builds its own terminal, so colours and cursor position cannot leak from one table
    // row into the next.
    VTerm* terminal = vterm_new(25, 80);
    // Must come before the write, or a sequence such as C3 A9 would not be read as one character.
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    // libvterm wants the screen reset before its first use.
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal, text.data(), text.size());
    VTermScreenCell cell;
    vterm_screen_get_cell(screen, {0, 0}, &cell);
    // Freeing the terminal also frees its screen, so the cell is read and converted first.
    pc_cell shown = pc_cell_of(cell);
    vterm_free(terminal);
    return shown;
}

struct cell_case {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;
    uint8_t ch;
    // Background in the high four bits, foreground in the low four.
    uint8_t attribute;
};

// ANSI and the PC number red and blue the other way round: ANSI red is 1 and becomes 4. In
// reverse_colours, 31;42 alone would be red on green, 0x24, and reverse swaps the halves to 0x42.
// A bright background drops to its dark colour, so 103 gives 6 and bit 7 stays clear.
const cell_case cell_cases[] = {
    {"plain", "A", 'A', 0x07},
    {"never_written", "", ' ', 0x07},
    {"ansi_red", "\x1b[31mR", 'R', 0x04},
    {"ansi_blue", "\x1b[34mB", 'B', 0x01},
    {"ansi_yellow_is_brown", "\x1b[33mY", 'Y', 0x06},
    {"bold_is_bright", "\x1b[1;34mB", 'B', 0x09},
    {"bold_default_is_white", "\x1b[1mW", 'W', 0x0F},
    {"bright_foreground", "\x1b[92mG", 'G', 0x0A},
    {"background", "\x1b[44;37mX", 'X', 0x17},
    {"bright_background_keeps_0_7", "\x1b[103;30mX", 'X', 0x60},
    {"reverse", "\x1b[7mV", 'V', 0x70},
    {"reverse_colours", "\x1b[7;31;42mV", 'V', 0x42},
    {"colour_256_red", "\x1b[38;5;196mr", 'r', 0x0C},
    {"colour_256_grey", "\x1b[38;5;244mg", 'g', 0x08},
    {"colour_256_low_index", "\x1b[38;5;4mb", 'b', 0x01},
    {"rgb_near_cyan", "\x1b[38;2;0;160;170mc", 'c', 0x03},
    {"reset", "\x1b[1;31m\x1b[0mN", 'N', 0x07},
    {"latin_e_acute", "\xc3\xa9", 0x82, 0x07},
    {"box_double_corner", "\xe2\x95\x94", 0xC9, 0x07},
    {"box_single_line", "\xe2\x94\x80", 0xC4, 0x07},
    {"shade", "\xe2\x96\x92", 0xB1, 0x07},
    {"smiley_picture", "\xe2\x98\xba", 0x01, 0x07},
    {"typographic_quote", "\xe2\x80\x98", '\'', 0x07},
    {"en_dash", "\xe2\x80\x93", '-', 0x07},
    {"not_in_code_page", "\xe2\x82\xac", '?', 0x07},  // the euro sign
    {"wide_character", "\xe4\xb8\xad", '?', 0x07},
    {"erase_in_colour", "\x1b[44m\x1b[2J", ' ', 0x17},
};

class emulator_cells : public ::testing::TestWithParam<cell_case> {};

TEST_P(emulator_cells, become) {
    pc_cell shown = first_cell_after(GetParam().text);
    EXPECT_EQ(shown.ch, GetParam().ch);
    EXPECT_EQ(shown.attribute, GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(table, emulator_cells, ::testing::ValuesIn(cell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(emulator_cell, every_glyph_of_code_page_437_comes_back) {
    // 00h and FFh show as blanks (20h and A0h), and 20h is itself.
    for (int ch = 1; ch < 0xFF; ++ch) {
        // Unlike the round trip of cp437_from_unicode, this one also covers the pictures below
        // 0x20.
        EXPECT_EQ(cp437_glyph_for(cp437_to_unicode((uint8_t)ch)), ch) << ch;
    }
    EXPECT_EQ(cp437_glyph_for(0xA0), 0xFF);
}

}  // namespace
