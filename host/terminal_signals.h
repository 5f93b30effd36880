// Keeping the user's terminal usable whatever ends the program.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the program to end: the handler
// only notes the signal and wakes the main loop, which ends the run the
// way ESC does (the last screen written out, the pty links removed) and
// then lets the signal take its course (terminal_signals_finish). Should
// the loop not get there within a few seconds, or a second such signal
// come, or a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), the
// handler itself leaves full-screen mode, puts the settings back, removes
// the links and lets the signal take its course.
//
// SIGTSTP (the terminal's suspend character, Ctrl-Z) hands the terminal
// back before the stop and takes it again on SIGCONT. Window size changes
// and resumption after a stop are reported through a descriptor that
// poll() can wait on.
#pragma once
#include <string>

// Remembers the terminal's settings (call before curses changes them) and
// installs the handlers.
void terminal_signals_install();
// A file (a pty's symbolic link) that must not outlive the program:
// removed by the handlers when they end it. Up to four.
void terminal_signals_remove_at_exit(const std::string& path);
// After curses has set the terminal up: what to write to leave full-screen
// mode with the cursor on a fresh line below the screen, what to write to
// come back, and (taken now) the settings to come back to. Called again
// when the window's size changes.
void terminal_signals_arm(const std::string& leave_sequence, const std::string& enter_sequence);
// Full-screen mode has been left (the last screen is written): a stop or
// a signal no longer writes the leave sequence.
void terminal_signals_disarm();
// Whether the terminal's suspend character stops the program (while an
// outside program runs it is a key for that program instead).
void terminal_signals_suspend_key(bool enabled);
// Back to the settings of before; handlers removed.
void terminal_signals_remove();

// The signal that asked the program to end, or 0.
int terminal_signals_ending();
// Called last: when a signal asked the program to end, raises it again
// with its default action (the process ends as that signal ends it).
void terminal_signals_finish();

// Readable when something below happened; terminal_signals_take clears it.
int terminal_signals_fd();
// What happened since the last call: bit 0 the window size changed, bit 1
// the program was stopped and continued (the screen must be redrawn),
// bit 2 a signal asks the program to end.
enum { terminal_resized = 1, terminal_continued = 2, terminal_ending = 4 };
int terminal_signals_take();
