/*
 * Checks that fit_to_length cuts or pads a string with blanks to exactly n characters inside the
 * caller's buffer, returns that buffer and leaves the bytes beyond alone.
 */
#include <string.h>

#include "tests/console/console_fixture.h"

namespace {

struct fit_case {
    const char* text;
    int n;
    const char* result;
};

const fit_case fit_cases[] = {
    {"ABC", 5, "ABC  "}, {"ABCDEF", 3, "ABC"}, {"ABC", 3, "ABC"}, {"", 2, "  "},
    {"AB", 0, ""},       {"", 0, ""},          {"X", 12, "X           "},
};

class fit_cases_test : public ::testing::TestWithParam<fit_case> {};

TEST_P(fit_cases_test, cuts_or_pads) {
    const fit_case& c = GetParam();
    char buffer[300];
    memset(buffer, '#', sizeof buffer);
    strcpy(buffer, c.text);
    EXPECT_EQ(fit_to_length(buffer, c.n), buffer);
    EXPECT_STREQ(buffer, c.result);
    int len = (int)strlen(c.text);
    // "ABC" with n = 5 may write up to index 5. For "ABCDEF" with n = 3 the limit is 6, where
    // strcpy itself put the NUL.
    int end = c.n > len ? c.n : len;
    // Nothing past the NUL at n (or the text's own end) is touched.
    for (int i = end + 1; i < (int)sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
}

INSTANTIATE_TEST_SUITE_P(texts, fit_cases_test, ::testing::ValuesIn(fit_cases));

TEST(fit_to_length, entry_field_lengths) {
    for (int n : {12, 79, 80, 81, 228}) {
        char buffer[300] = "C:\\UP\\FILE.ZIP";
        fit_to_length(buffer, n);
        EXPECT_EQ((int)strlen(buffer), n);
        // The path has 14 characters, so 12 cuts it and the longer lengths must keep it whole in
        // front of the blanks.
        EXPECT_EQ(std::string(buffer).substr(0, n < 14 ? n : 14), std::string("C:\\UP\\FILE.ZIP").substr(0, n < 14 ? n : 14));
    }
}

}  // namespace
