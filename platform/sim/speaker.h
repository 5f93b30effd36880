// The PC speaker behind port 0x61 (system control port B): bit 0 gates
// timer channel 2, bit 1 passes its output to the speaker.
#pragma once

namespace sim {

// Power-on state: silent, no tones or bells recorded, port claimed.
void speaker_reset();
// Timer channel 2 as the 8253 drives it: its divisor (0 stands for 65536)
// and whether it counts (after a control word it stands still until its
// count is written).
void speaker_timer_output(unsigned divisor, bool counting);
// A bell the BIOS sounds.
void beep();

}  // namespace sim
