// The 8253 programmable interval timer of the PC: ports 0x40-0x42 are the
// counts of channels 0-2, 0x43 the control word. Channel 0 runs as the
// BIOS programs it (the tick interrupt); channel 2 feeds the speaker.
#pragma once

namespace sim {

// Power-on state as the BIOS leaves it, ports claimed.
void pit_8253_reset();

}  // namespace sim
