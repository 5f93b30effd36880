// print_text: %s takes the next string, %% gives one percent sign, and
// nothing else is a directive.
#include "tests/console/console_fixture.h"

namespace {

// Prints each row of the table in a full-screen window over a screen of dots, then compares the
// top row's characters, their attribute and the cursor. The dot expected right after the text
// catches a character too many. Both strings are passed even where the format takes fewer. A
// second test prints through a small window.
struct format_case {
    const char* format;
    const char* first;
    const char* second;
    const char* shown;
};

const format_case format_cases[] = {
    {"plain", "x", "y", "plain"},
    {"%s", "abc", "y", "abc"},
    {"[%s|%s]", "one", "two", "[one|two]"},
    {"100%%", "x", "y", "100%"},
    {"%%s", "x", "y", "%s"},
    {"%d items", "x", "y", "%d items"},
    {"%x%c%5s", "x", "y", "%x%c%5s"},
    {"a %s b", "", "y", "a  b"},
    {"%s%%%s", "1", "2", "1%2"},
    {"%s", "%s%%", "y", "%s%%"},
    {"end%", "x", "y", "end%"},
};

class print_text_formats : public console_fixture, public ::testing::WithParamInterface<format_case> {};

TEST_P(print_text_formats, shows) {
    const format_case& c = GetParam();
    fill_screen('.', 0x07);
    set_window(1, 1, 80, 25);
    set_text_attr(0x1F);
    print_text(c.format, c.first, c.second);
    std::string shown = c.shown;
    EXPECT_EQ(sim_row_text(0).substr(0, shown.size() + 1), shown + ".");
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(sim_attr(0, (int)i), 0x1F);
    EXPECT_EQ(cursor(), std::make_pair((int)shown.size() + 1, 1));
}

INSTANTIATE_TEST_SUITE_P(formats, print_text_formats, ::testing::ValuesIn(format_cases));

TEST_F(console_fixture, print_text_values_follow_the_output_rules) {
    set_window(10, 5, 14, 7);
    set_text_attr(0x07);
    // The window is five columns wide, so F wraps to its second row, and the CR LF in the format
    // puts G on the third.
    print_text("%s\r\n%s", "ABCDEF", "G");
    EXPECT_EQ(chars(10, 5, 14, 7), (std::vector<std::string>{"ABCDE", "F    ", "G    "}));
}

}  // namespace
