// Keeping the user's terminal usable whatever ends the program: the
// settings it had before we took it over are put back on SIGINT, SIGTERM,
// SIGHUP and SIGQUIT (then the signal takes its usual course), and around a
// stop by SIGTSTP. Window size changes and resumption after a stop are
// reported through a descriptor that poll() can wait on.
#pragma once

// Remembers the terminal's settings (call before curses changes them) and
// installs the handlers.
void terminal_signals_install();
// After curses has set the terminal up: what to write to leave full-screen
// mode, what to write to come back, and the settings to come back to.
void terminal_signals_arm(const char* leave_sequence, const char* enter_sequence);
// Back to the settings of before; handlers removed.
void terminal_signals_remove();

// Readable when something below happened; terminal_signals_take clears it.
int terminal_signals_fd();
// What happened since the last call: bit 0 the window size changed, bit 1
// the program was stopped and continued (the screen must be redrawn).
enum { terminal_resized = 1, terminal_continued = 2 };
int terminal_signals_take();
