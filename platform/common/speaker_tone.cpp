// The speaker: port 61h bit 0 gates channel 2 of the 8253/8254, bit 1
// passes its output on; the channel counts down from the divisor at
// 1.193182 MHz in square-wave mode.
#include "platform/speaker_tone.h"

#include "platform/pc.h"

enum {
    pit_channel2 = 0x42,
    pit_control = 0x43,
    speaker_port = 0x61,
    speaker_bits = 0x03,  // bit 0 gate of channel 2, bit 1 speaker data
};

void tone_on(unsigned hz) {
    if (hz <= 18) return;
    uint32_t divisor = 1193181u / hz;
    uint8_t gate = port_in(speaker_port);
    if ((gate & speaker_bits) == 0) {
        port_out(speaker_port, (uint8_t)(gate | speaker_bits));
        port_out(pit_control, 0xB6);  // channel 2, low then high byte, square wave
    }
    port_out(pit_channel2, (uint8_t)divisor);
    port_out(pit_channel2, (uint8_t)(divisor >> 8));
}

void tone_off() {
    port_out(speaker_port, (uint8_t)(port_in(speaker_port) & ~speaker_bits));
}
