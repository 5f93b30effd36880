// Code page 437, the character set of the PC's text screen, as Unicode:
// what each of the 256 glyphs of the character generator looks like,
// including the control range (0x01-0x1F and 0x7F), which the video
// hardware draws as pictures rather than acting on.
#pragma once
#include <stdint.h>

// The Unicode code point that looks like glyph ch. 0x00 and 0xFF show as
// blanks, as on the PC.
uint32_t cp437_to_unicode(uint8_t ch);

// The glyph for a Unicode code point typed at the terminal, or -1 when
// code page 437 has none. Only code points from 0x80 up are looked up
// beyond plain ASCII, so control characters stay control characters.
int cp437_from_unicode(uint32_t code_point);
