// Keys from the host terminal: bytes read from standard input without
// blocking, decoded into BIOS key codes, held in arrival order.
#pragma once

void terminal_input_reset();
// Waits at most timeout_ms for bytes or a terminal event, takes what has
// arrived and decodes every complete key. A lone ESC is decided as the Esc
// key once the escape wait has passed with nothing after it. Returns the
// terminal events that came with it (terminal_resized, terminal_continued).
int terminal_input_poll(int timeout_ms);
// The next decoded key code, or -1 when none is waiting.
int terminal_input_next_key();
// Puts a key back at the front (the BIOS buffer was full).
void terminal_input_unget_key(int code);
