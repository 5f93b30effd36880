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

// What mouse reports the program asked for (xterm's DECSET 1000, 1002,
// 1003): none, clicks, clicks and drags, every motion.
enum pc_terminal_mouse { pc_mouse_none, pc_mouse_clicks, pc_mouse_drags, pc_mouse_motion };

// Starts the emulator at the BIOS cursor of the active page. send() gets
// the bytes to give to the program; bell() is called for each BEL it
// prints; mouse() each time the program changes its mouse mode.
void pc_terminal_start(void (*send)(const char* bytes, size_t count), void (*bell)(),
                       void (*mouse)(pc_terminal_mouse mode) = nullptr);
// The program's output.
void pc_terminal_write(const char* bytes, size_t count);
// A key typed at the PC: a BIOS key code, or typed_character | a code
// point (key_decoder.h), which goes to the program as UTF-8, or a mouse
// report (mouse_report | ...), which goes to it in the form and mode it
// asked for, when it asked for one and the place is on its screen.
void pc_terminal_key(int code);
// Puts the BIOS cursor shape back as it was at the start.
void pc_terminal_stop();
