// How a PC text attribute byte looks: bits 0-3 the foreground colour, bits
// 4-6 the background, bit 7 blink. The blink bit is not shown: the
// background keeps its colour 0-7 and the character stays steady (what the
// programs here want: they clear the blink bit at start-up).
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
};

text_style text_attribute_style(uint8_t attribute, bool monochrome);
