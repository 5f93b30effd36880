// The PC screen as the program left it, for the terminal's normal screen
// once curses has let the terminal go, so that it stays above the shell's
// prompt as it does on DOS.
#pragma once
#include <string>

// What to write: on a terminal with an alternate screen (xterm) the rows in
// use, with their colours, each ended by a line end; on one without (the
// Linux console) the PC screen is still there as curses drew it, and only
// the cursor goes under it. utf8: the locale's character set is UTF-8
// (else glyphs as terminfo_narrow_glyph gives them, no byte of UTF-8).
// terminal_rows is the terminal's height. Needs the terminal set up.
std::string last_screen_text(bool utf8, int terminal_rows);
