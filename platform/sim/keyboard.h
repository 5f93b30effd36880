// The BIOS keyboard (interrupt 16h) over the key ring in the BIOS data area.
#pragma once
#include <stdint.h>

namespace sim {

// An empty ring, shift flags 0, no idle hook.
void reset_keyboard();
bool key_waiting(uint16_t* code);
uint16_t take_key();
// The program waits for a key: ask the idle hook; when there is none or it
// gives up, the run ends (throws).
void idle();

}  // namespace sim
