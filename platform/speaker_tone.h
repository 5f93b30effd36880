// The PC speaker on channel 2 of the 8253/8254, the same code on both
// platforms. Ports only, no BIOS: safe inside an interrupt handler.
#pragma once

// Sounds hz (19 and up; lower is left alone) until tone_off. Once the
// speaker sounds, a new tone only changes the divisor.
void tone_on(unsigned hz);
void tone_off();
