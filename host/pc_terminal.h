// The terminal that an outside program prints to, drawn into the simulated
// PC's active text page. libvterm interprets the program's output (it
// emulates an xterm); every cell it changes is written into the page, its
// scrolls move the page's cells, and its cursor is the BIOS cursor. The
// page is the only picture: cells the program never touches keep what the
// PC screen had, as they do when a DOS program prints over a screen.
//
// Keys typed at the PC arrive as BIOS key codes and go to the program as
// the bytes an xterm sends for them (in the cursor-key mode the program
// asked for).
#pragma once
#include <stddef.h>
#include <stdint.h>

// Starts the emulator at the BIOS cursor of the active page. send() gets
// the bytes to give to the program; bell() is called for each BEL it
// prints.
void pc_terminal_start(void (*send)(const char* bytes, size_t count), void (*bell)());
// The program's output.
void pc_terminal_write(const char* bytes, size_t count);
// A key typed at the PC: a BIOS key code, or typed_character | a code
// point (key_decoder.h), which goes to the program as UTF-8.
void pc_terminal_key(int code);
// Puts the BIOS cursor shape back as it was at the start.
void pc_terminal_stop();
