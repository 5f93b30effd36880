// Code page 437 on a terminal whose locale is not UTF-8: the PC's box
// drawing, arrows and shades as the terminal's own line-drawing set (the
// VT100 alternate character set that terminfo's acsc maps), and every
// glyph as a plain ASCII stand-in for a terminal that has no such set.
#pragma once
#include <stdint.h>

struct cp437_narrow {
    char acs;    // the VT100 line-drawing character ('q' a horizontal line), or 0
    char ascii;  // printable ASCII, 0x20-0x7E
};

cp437_narrow cp437_narrow_of(uint8_t ch);
