// How a PC text attribute byte looks: bits 0-3 the foreground colour, bits
// 4-6 the background, bit 7 blink, as the PC shows it after a mode set
// (the blink bit blinks the character; the background keeps its colour 0-7).
//
// In mode 7 (the monochrome adapter) the byte is read the MDA's way: 0x70
// reverse video, foreground 1 on black underlined, foreground and
// background both 0 invisible, bit 3 bright.
#pragma once
#include <stdint.h>

struct text_style {
    uint8_t foreground;  // PC colour number 0-15
    uint8_t background;  // PC colour number 0-7
    bool underline;
    bool blink;
};

text_style text_attribute_style(uint8_t attribute, bool monochrome);
