// Bytes from a terminal (xterm, tmux/screen, the Linux console) turned into
// the 16-bit key codes the PC BIOS keyboard service delivers: scan code in
// the high byte, character in the low byte, 0 for keys without one.
//
// A pure function over a byte sequence, so that it can be tested and
// fuzzed without a terminal. The caller keeps the bytes not yet taken.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "host/locale_charset.h"

struct terminal_key {
    int length;  // bytes taken from the front; 0: incomplete, wait for more
    int code;    // the BIOS key code, or -1 when the bytes make no key
};

// Who the keys are for. The program of the PC gets BIOS key codes: ESC
// plus a character is Alt plus that key, and a UTF-8 character counts only
// when code page 437 has it. An outside program gets what its own terminal
// would pass on: ESC and the character as two keys (it decides, as an
// xterm's program does, whether they were Alt), and every UTF-8 character
// whole, as typed_character | code point.
enum key_reader { keys_for_pc, keys_for_child };
enum { typed_character = 1 << 24 };

// A mouse report of the terminal (xterm's X10 form "ESC [ M" and three
// bytes, or the SGR form "ESC [ < b ; x ; y M" or "m"), taken whole. For
// the PC it is no key; for a child it comes as mouse_report | the button
// byte (bits 0-6: buttons, motion, wheel, modifiers as xterm counts them)
// | mouse_released | column << 8 | row << 16 (1-based, at most 255).
enum { mouse_report = 1 << 25, mouse_released = 1 << 7 };
struct mouse_event {
    int button_byte;  // xterm's: 0-2 a button, 3 a release in X10, +32 motion, +64 wheel
    bool released;
    int column, row;  // 1-based
};
inline bool is_mouse_report(int code) { return code >= 0 && (code & mouse_report); }
mouse_event mouse_event_of(int code);

// Decodes the key at the front of bytes[0..count). With complete false, a
// sequence that may still go on (a bare ESC, "ESC [", half a UTF-8
// character) yields length 0. With complete true (nothing more arrived
// within the escape wait, or count is all there will be) it is decided as
// it stands: a bare ESC is the Esc key, ESC plus a character is Alt plus
// that key (for the PC), a cut-off sequence is dropped. With count > 0 and
// complete true, length is always at least 1.
// Bytes 80h and up are characters of the locale's set (charset; UTF-8
// when null).
terminal_key decode_terminal_key(const uint8_t* bytes, size_t count, bool complete,
                                 key_reader reader = keys_for_pc, const locale_charset* charset = nullptr);

// The BIOS key code of a decoded key: a typed_character as its code page
// 437 glyph with scan code 0, or -1 when the PC has none (a mouse report).
int pc_key_of(int code);

// How long to wait after an ESC for the rest of a sequence before taking
// it as the Esc key. Terminals send a sequence in one write; over ssh or
// tmux its bytes can still arrive a few milliseconds apart.
enum { terminal_escape_wait_ms = 40 };

// The plain character of the key whose Alt form is the key code scan << 8
// (Alt+A is 0x1E00, Alt+1 is 0x7800), or -1 when no key gives that code.
int key_of_alt_scan(uint8_t scan);
