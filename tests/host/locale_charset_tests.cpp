// The locale's character set to and from UTF-8. The tables are those of
// ISO 8859-1 and KOI8-R as their standards give them (ISO 8859-1 is
// Unicode's first 256 code points; KOI8-R's 80h-9Fh are lines, blocks and
// signs, C0h-FFh the Cyrillic letters), written out here, not taken from
// the code.
#include <gtest/gtest.h>

#include <string>

#include "host/locale_charset.h"

namespace {

locale_charset latin_1() {
    locale_charset set = {false, {}};
    for (int i = 0; i < 128; ++i) set.upper_half[i] = 0x80 + (uint32_t)i;
    return set;
}

// The parts of KOI8-R these tests use (RFC 1489).
locale_charset koi8_r() {
    locale_charset set = {false, {}};
    set.upper_half[0x80 - 0x80] = 0x2500;  // box drawings light horizontal
    set.upper_half[0x81 - 0x80] = 0x2502;  // light vertical
    set.upper_half[0x9B - 0x80] = 0x2321;  // bottom half integral
    set.upper_half[0x9F - 0x80] = 0x00F7;  // division sign
    set.upper_half[0xC1 - 0x80] = 0x0430;  // small a
    set.upper_half[0xE1 - 0x80] = 0x0410;  // capital A
    return set;
}

const locale_charset utf8 = {true, {}};

TEST(locale_charset, utf8_passes_unchanged_both_ways) {
    std::string text = "caf\xc3\xa9 \xe2\x94\x80";
    std::string pending;
    EXPECT_EQ(locale_charset_to_utf8(utf8, text.data(), text.size()), text);
    EXPECT_EQ(locale_charset_from_utf8(utf8, text.data(), text.size(), &pending), text);
}

TEST(locale_charset, latin_1_letters_become_utf8_and_back) {
    std::string pending;
    EXPECT_EQ(locale_charset_to_utf8(latin_1(), "caf\xe9\xfc", 5), "caf\xc3\xa9\xc3\xbc");
    std::string utf8_text = "caf\xc3\xa9\xc3\xbc";
    EXPECT_EQ(locale_charset_from_utf8(latin_1(), utf8_text.data(), utf8_text.size(), &pending), "caf\xe9\xfc");
    EXPECT_EQ(pending, "");
}

TEST(locale_charset, c1_range_of_a_single_byte_set_is_no_control) {
    // 9Bh would be CSI for a terminal that took it as C1: here it is a
    // character the set has (KOI8-R) or none (ISO 8859-1's C1 controls).
    EXPECT_EQ(locale_charset_to_utf8(koi8_r(), "\x80\x81\x9b\x9f", 4), "\xe2\x94\x80\xe2\x94\x82\xe2\x8c\xa1\xc3\xb7");
    EXPECT_EQ(locale_charset_to_utf8(latin_1(), "\x9b" "1m", 3), "\xef\xbf\xbd" "1m");
    EXPECT_EQ(locale_charset_code_point(latin_1(), 0x85), 0xFFFDu);
}

TEST(locale_charset, koi8_r_letters_both_ways) {
    std::string pending;
    EXPECT_EQ(locale_charset_to_utf8(koi8_r(), "\xc1\xe1", 2), "\xd0\xb0\xd0\x90");
    std::string text = "\xd0\xb0\xd0\x90\xe2\x94\x80";
    EXPECT_EQ(locale_charset_from_utf8(koi8_r(), text.data(), text.size(), &pending), "\xc1\xe1\x80");
}

TEST(locale_charset, a_byte_without_a_character_is_the_replacement) {
    EXPECT_EQ(locale_charset_to_utf8(koi8_r(), "\xa0", 1), "\xef\xbf\xbd");
}

TEST(locale_charset, characters_the_set_lacks_go_as_question_marks) {
    std::string pending, text = "\xe2\x82\xac \xe6\x97\xa5";  // euro sign, a CJK ideograph
    EXPECT_EQ(locale_charset_from_utf8(latin_1(), text.data(), text.size(), &pending), "? ?");
}

TEST(locale_charset, a_character_cut_in_two_waits_for_its_end) {
    std::string pending;
    EXPECT_EQ(locale_charset_from_utf8(latin_1(), "ab\xc3", 3, &pending), "ab");
    EXPECT_EQ(pending, "\xc3");
    EXPECT_EQ(locale_charset_from_utf8(latin_1(), "\xa9z", 2, &pending), "\xe9z");
    EXPECT_EQ(pending, "");
}

TEST(locale_charset, broken_utf8_becomes_question_marks_byte_by_byte) {
    std::string pending;
    EXPECT_EQ(locale_charset_from_utf8(latin_1(), "\x80x\xc3y", 4, &pending), "?x?y");
}

}  // namespace
