// The 8253/8254 programmable interval timer of the PC and system control
// port B beside it: their port numbers and the bits and commands the
// programs and the simulated PC use, as the datasheet and the PC's
// technical reference name them.
#pragma once
#include <stdint.h>

enum pit_port : uint16_t {
    pit_channel0_port = 0x40,  // the tick interrupt's counter
    pit_channel2_port = 0x42,  // the speaker's
    pit_control_port = 0x43,   // write only: the control word
    system_port_b = 0x61,      // 8255 port B: the speaker's gate and data
};

// Control words: bits 7-6 the channel, 5-4 the access (0 latch, 1 low,
// 2 high, 3 low then high), 3-1 the mode, 0 BCD.
enum : uint8_t {
    pit_latch_channel0 = 0x00,         // channel 0, counter latch
    pit_channel2_square_wave = 0xB6,   // channel 2, low then high byte, mode 3
    pit_select_shift = 6,
    pit_access_shift = 4,
    pit_access_low = 1,
    pit_access_high = 2,
};

// Port B: bit 0 gates channel 2, bit 1 passes its output to the speaker.
enum : uint8_t { port_b_speaker_bits = 0x03 };
