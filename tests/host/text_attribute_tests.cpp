// Attribute bytes to colours.
#include <gtest/gtest.h>

#include "host/text_attribute.h"

namespace {

struct style_case {
    uint8_t attribute;
    bool monochrome;
    text_style style;
};

// The expected values are foreground, background, underline and blink. In colour, 0x9E has bit 7
// for blink, bits 4-6 for background 1 and the low four bits for foreground 14. In monochrome the
// low bits choose no colour: 0x01 is normal 7 with an underline, and bit 3 in 0x09 makes it 15.
// Invisible text does not blink, so 0x88 expects no blink although bit 7 is set.
const style_case style_cases[] = {
    {0x07, false, {7, 0, false, false}},
    {0x1F, false, {15, 1, false, false}},
    {0x4E, false, {14, 4, false, false}},
    {0x70, false, {0, 7, false, false}},
    {0x9E, false, {14, 1, false, true}},  // blink: the background stays 0-7
    {0xF0, false, {0, 7, false, true}},
    {0x8A, false, {10, 0, false, true}},
    {0x07, true, {7, 0, false, false}},
    {0x0F, true, {15, 0, false, false}},
    {0x01, true, {7, 0, true, false}},     // underline
    {0x09, true, {15, 0, true, false}},
    {0x87, true, {7, 0, false, true}},     // blinking
    {0x70, true, {0, 7, false, false}},    // reverse
    {0xF0, true, {0, 7, false, true}},
    {0x00, true, {0, 0, false, false}},    // invisible
    {0x88, true, {0, 0, false, false}},
};

class text_attribute_cases : public ::testing::TestWithParam<style_case> {};

TEST_P(text_attribute_cases, looks_like) {
    // The fields are compared one by one, so a failure names the one that is wrong.
    text_style got = text_attribute_style(GetParam().attribute, GetParam().monochrome);
    EXPECT_EQ(got.foreground, GetParam().style.foreground);
    EXPECT_EQ(got.background, GetParam().style.background);
    EXPECT_EQ(got.underline, GetParam().style.underline);
    EXPECT_EQ(got.blink, GetParam().style.blink);
}

INSTANTIATE_TEST_SUITE_P(table, text_attribute_cases, ::testing::ValuesIn(style_cases));

}  // namespace
