// Keys from the host terminal: bytes read from standard input without
// blocking, decoded into BIOS key codes, held in arrival order. Every key
// is held until it is taken: a paste longer than the BIOS buffer's 15 keys
// waits here for the program to read it, as typing ahead waits on DOS.
#pragma once

// Starts reading standard input (the terminal has been taken over).
// Until then, and after standard input ends, only the other descriptors
// are waited on.
void terminal_input_reset();
// Waits at most timeout_ms for bytes or a terminal event, takes what has
// arrived and decodes every complete key. A lone ESC is decided as the Esc
// key once the escape wait has passed with nothing after it. Returns the
// terminal events that came with it (terminal_resized, terminal_continued).
int terminal_input_poll(int timeout_ms);
// The same, also waking when fd (when not -1) is readable; *fd_ready then
// says so.
int terminal_input_poll_with(int fd, int timeout_ms, bool* fd_ready);
// Who the bytes from now on are decoded for (key_decoder.h): the PC's
// program (after a reset), or an outside program running in the PC screen.
void terminal_input_for_child(bool child);
// The next decoded key code, or -1 when none is waiting: a BIOS key code,
// or for a child also typed_character | code point.
int terminal_input_next_key();
// Puts a key back at the front (the BIOS buffer was full).
void terminal_input_unget_key(int code);
