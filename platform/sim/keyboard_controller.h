// The keyboard controller's data port 0x60: the scan code of the last key
// event, which the BIOS's int 9 handler reads.
#pragma once
#include <stdint.h>

namespace sim {

// Power-on state: 0 in the data port, port claimed.
void keyboard_controller_reset();
// A key event arrives from the keyboard (bit 7 set for a release).
void keyboard_controller_receive(uint8_t scan);
uint8_t keyboard_controller_data();

}  // namespace sim
