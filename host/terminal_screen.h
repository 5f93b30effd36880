// The simulated PC's text screen drawn in the host terminal with ncursesw:
// the displayed page's 80 x 25 cells at the top left of the terminal,
// code page 437 as Unicode, the sixteen PC colours (eight plus bold where
// the terminal has only eight), the hardware cursor where the BIOS put it.
// Only cells that changed since the last draw are sent.
#pragma once
#include <string>

// Takes the terminal over (standard input and output must be a terminal
// whose terminfo entry can move the cursor; terminal_signals_install has
// been called). False with a message when it cannot. A terminal smaller
// than 80 x 25 is asked to grow (xterm's window resize request). In a
// locale that is not UTF-8 the glyphs are drawn with the terminal's
// line-drawing set or as ASCII (cp437_narrow.h), and no UTF-8 is sent.
bool terminal_screen_start(std::string* error);
// Gives the terminal back and writes the PC screen as the program left it
// onto the terminal's normal screen, so that it stays there above the
// shell's prompt as it does on DOS.
void terminal_screen_stop();

// Draws what changed in the model. When the terminal is smaller than
// 80 x 25 it shows a message instead.
void terminal_screen_draw();
// Catches up with a new window size, then redraws everything.
void terminal_screen_resized();
// The terminal's contents are unknown (after a stop): redraw everything.
void terminal_screen_invalidate();
bool terminal_screen_too_small();
// The terminal's size as last seen (also after terminal_screen_stop).
void terminal_screen_size(int* columns, int* rows);

// Catches up with the terminal events of terminal_input_poll.
void terminal_screen_follow(int events);

// Rings the terminal's bell, at most a few times a second.
void terminal_screen_bell();

// An outside program runs in the PC screen (keys go to it, so the message
// of a terminal too small offers no key of KELVOR's own), or no longer.
void terminal_screen_child_running(bool running);
// The mouse reports that the outside program asked for (pc_terminal_mouse:
// none, clicks, drags, motion), asked of the terminal in turn, in xterm's
// SGR form; none again when it ends or the terminal is given back.
void terminal_screen_mouse(int mode);
