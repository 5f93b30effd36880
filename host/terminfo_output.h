// What goes to the terminal outside curses' own drawing: terminfo strings
// as they are sent (through tputs, padding honoured), and how a glyph of
// code page 437 is shown where the locale is not UTF-8. Valid while a
// terminal is set up (newterm, until delscreen).
#pragma once
#include <stdint.h>

#include <string>

// The terminal's string capability (terminfo's name: "cup", "smacs"), as
// terminfo holds it, or "" when it has none.
std::string terminfo_string(const char* name);
// A terminfo string as it goes to the terminal: through tputs, so that
// its padding ("$<5>" in vt100's) becomes the pad characters the terminal
// needs, or nothing, and is never written as text.
std::string terminfo_padded(const std::string& text);
// terminfo_padded(terminfo_string(name)).
std::string terminfo_sent(const char* name);
// The cursor moved to row, column (0-based), ready to send; "" without cup.
std::string terminfo_cursor_to(int row, int column);
// A PC colour (blue 1, red 4) in terminfo's and curses' order (red 1, blue 4).
short terminfo_colour_of_pc(int pc_colour);

// Glyph ch on a terminal whose locale is not UTF-8: the character of the
// locale's own set when it has one (ISO 8859-1 has the accented letters),
// the terminal's line-drawing set (acsc) for boxes and arrows, or ASCII.
struct narrow_glyph {
    char byte;
    bool line_drawing;  // to be sent between smacs and rmacs
};
narrow_glyph terminfo_narrow_glyph(uint8_t ch);
