// Key codes of the US keyboard: scan code in the high byte, character in
// the low byte, as the BIOS keyboard interrupt stores them.
#pragma once
#include <stdint.h>

namespace sim {

// The code a typed ASCII character gets ('\r' and '\n' are Enter, 0x0D;
// Ctrl letters 1-26 carry the letter's scan code; anything else has scan 0).
uint16_t key_code_of_ascii(uint8_t ch);
// What the BIOS stores for a make code with the given shift flags, or 0
// for a key that stores nothing (shift keys, break codes).
uint16_t key_code_of_scan(uint8_t scan, uint8_t shift_flags);
bool store_key(uint16_t code);

}  // namespace sim
