// Code page 437 glyphs as Unicode.
#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"
#include "host/cp437_narrow.h"

namespace {

// Checks the mapping between code page 437 bytes and Unicode in both directions, and the fallback
// glyphs for terminals that are not UTF-8. Hand-written tables feed the parameterized tests, one
// instance per row, so a failure points at a single glyph. Loops over whole byte ranges then check
// rules that hold beyond the rows listed, such as the round trip from 0x80 up. The tests share
// nothing but the constant tables.
struct glyph_case {
    uint8_t ch;
    uint32_t unicode;
};

const glyph_case glyph_cases[] = {
    {0x00, 0x0020}, {0x20, 0x0020}, {0xFF, 0x00A0},           // blanks
    {0x01, 0x263A}, {0x03, 0x2665}, {0x07, 0x2022},           // control-range pictures
    {0x10, 0x25BA}, {0x11, 0x25C4}, {0x18, 0x2191}, {0x19, 0x2193},
    {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1E, 0x25B2}, {0x1F, 0x25BC},
    {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302},           // ASCII and the house
    {0x80, 0x00C7}, {0x82, 0x00E9}, {0x9A, 0x00DC}, {0xE1, 0x00DF},
    {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xDB, 0x2588},  // shades, block
    {0xB3, 0x2502}, {0xC4, 0x2500}, {0xDA, 0x250C}, {0xBF, 0x2510},  // single lines
    {0xC0, 0x2514}, {0xD9, 0x2518}, {0xC3, 0x251C}, {0xB4, 0x2524}, {0xC5, 0x253C},
    {0xBA, 0x2551}, {0xCD, 0x2550}, {0xC9, 0x2554}, {0xBB, 0x2557},  // double lines
    {0xC8, 0x255A}, {0xBC, 0x255D}, {0xCC, 0x2560}, {0xB9, 0x2563}, {0xCE, 0x256C},
    {0xD5, 0x2552}, {0xB8, 0x2555}, {0xC7, 0x255F}, {0xB6, 0x2562},  // mixed
    {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
};

class cp437_glyphs : public ::testing::TestWithParam<glyph_case> {};

TEST_P(cp437_glyphs, shows_as) {
    EXPECT_EQ(cp437_to_unicode(GetParam().ch), GetParam().unicode);
}

TEST_P(cp437_glyphs, typed_character_comes_back_from_0x80_up) {
    // Rows below 0x80 pass here without a check. The way back cannot be unique there: 0x00 and
    // 0x20 both show as U+0020, so one code point would have to give two bytes.
    if (GetParam().ch < 0x80) return;
    EXPECT_EQ(cp437_from_unicode(GetParam().unicode), GetParam().ch);
}

INSTANTIATE_TEST_SUITE_P(table, cp437_glyphs, ::testing::ValuesIn(glyph_cases));

TEST(cp437, every_glyph_from_0x80_is_its_own_code_point) {
    for (int ch = 0x80; ch < 0x100; ++ch) {
        uint32_t unicode = cp437_to_unicode((uint8_t)ch);
        // The floor keeps the upper half clear of ASCII and of the control codes U+0080 to U+009F.
        // Byte 0xFF, shown as U+00A0, sits right on it.
        EXPECT_GE(unicode, 0xA0u) << ch;
        // Getting the same byte back for all 128 also shows that no two of them share a code
        // point.
        EXPECT_EQ(cp437_from_unicode(unicode), ch) << ch;
    }
}

TEST(cp437, control_range_is_drawn_not_acted_on) {
    // Starts at 1 because 0x00 shows as U+0020, which is below the floor.
    for (int ch = 1; ch < 0x20; ++ch) EXPECT_GE(cp437_to_unicode((uint8_t)ch), 0xA0u) << ch;
}

TEST(cp437, ascii_typed_stays_ascii_and_unknown_gives_none) {
    EXPECT_EQ(cp437_from_unicode('a'), 'a');
    // -1 lies outside the byte range, so it cannot be taken for a glyph.
    EXPECT_EQ(cp437_from_unicode(0x4E2D), -1);
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1);  // the euro sign came later
}



// On a terminal that is not UTF-8: the terminal's line-drawing set where
// it has the glyph, plain ASCII where it has not.
struct narrow_case {
    uint8_t ch;
    // acs is 0 where the drawing set has no such glyph, while ascii is filled in every row. The
    // set has single lines only, so the double corner 0xC9 shares 'l' with the single corner 0xDA.
    char acs, ascii;
};

const narrow_case narrow_cases[] = {
    {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'},  // single corners
    {0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'},  // double corners
    {0xC4, 'q', '-'}, {0xCD, 'q', '='}, {0xB3, 'x', '|'}, {0xBA, 'x', '|'},  // lines
    {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xC2, 'w', '+'}, {0xC1, 'v', '+'}, {0xC5, 'n', '+'},
    {0xC7, 't', '+'}, {0xB6, 'u', '+'}, {0xD1, 'w', '+'}, {0xCF, 'v', '+'}, {0xCE, 'n', '+'},
    {0xB0, 'a', ':'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'},                    // shades, block
    {0x18, '-', '^'}, {0x19, '.', 'v'}, {0x1A, '+', '>'}, {0x1B, ',', '<'},  // arrows
    {0x10, '+', '>'}, {0x11, ',', '<'}, {0x04, '`', '*'}, {0x07, '~', '*'},
    {0xF8, 'f', 'o'}, {0xF1, 'g', '+'}, {0xF3, 'y', '<'}, {0xF2, 'z', '>'}, {0x9C, '}', 'L'},
    {0x82, 0, 'e'}, {0x80, 0, 'C'}, {0x9A, 0, 'U'}, {0xE1, 0, 'B'}, {0xA8, 0, '?'},
    {0x41, 0, 'A'}, {0x7E, 0, '~'}, {0x00, 0, ' '}, {0xFF, 0, ' '}, {0x20, 0, ' '},
};

class cp437_narrow_glyphs : public ::testing::TestWithParam<narrow_case> {};

TEST_P(cp437_narrow_glyphs, drawn_as) {
    cp437_narrow shown = cp437_narrow_of(GetParam().ch);
    EXPECT_EQ(shown.acs, GetParam().acs);
    EXPECT_EQ(shown.ascii, GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(table, cp437_narrow_glyphs, ::testing::ValuesIn(narrow_cases));

TEST(cp437_narrow_glyphs, every_glyph_has_an_ascii_stand_in_and_only_vt100_drawing) {
    const std::string vt100_set = "+,-.0`afghijklmnopqrstuvwxyz{|}~";
    for (int ch = 0; ch < 256; ++ch) {
        cp437_narrow shown = cp437_narrow_of((uint8_t)ch);
        EXPECT_TRUE(shown.ascii >= 0x20 && shown.ascii < 0x7F) << ch;
        // Zero needs its own test: the string holds no NUL, so find would give npos for it.
        EXPECT_TRUE(shown.acs == 0 || vt100_set.find(shown.acs) != std::string::npos) << ch;
    }
}

}  // namespace
