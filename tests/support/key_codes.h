// BIOS key codes as interrupt 16h returns them (scan code high, character
// low), and the keyboard's make codes for the keys the tests press through
// the keyboard interrupt.
#pragma once
#include <stdint.h>

enum : uint16_t {
    key_enter = 0x1C0D,
    key_escape = 0x011B,
    key_space = 0x3920,
    key_up = 0x4800,
    key_down = 0x5000,
    key_insert = 0x5200,
    key_home = 0x4700,
    key_end = 0x4F00,
    key_page_up = 0x4900,
    key_page_down = 0x5100,
    key_backspace = 0x0E08,
    key_f1 = 0x3B00,
    key_alt_x = 0x2D00,
    key_k = 0x256B,
    key_upper_k = 0x254B,
    key_r = 0x1372,
    key_q = 0x1071,
};

// Make codes; a key's release is its make code + scan_release.
enum : uint8_t {
    scan_left_shift = 0x2A,
    scan_right_shift = 0x36,
    scan_ctrl = 0x1D,
    scan_alt = 0x38,
    scan_b = 0x30,
    scan_release = 0x80,
};
