// The speaker: port 61h bit 0 gates channel 2 of the 8253/8254, bit 1
// passes its output on; the channel counts down from the divisor at
// 1.193182 MHz in square-wave mode.
#include "platform/speaker_tone.h"

#include "platform/pc.h"
#include "platform/pit_registers.h"

void tone_on(unsigned hz) {
    if (hz <= 18) return;
    uint32_t divisor = 1193181u / hz;
    uint8_t gate = port_in(system_port_b);
    if ((gate & port_b_speaker_bits) == 0) {
        port_out(system_port_b, (uint8_t)(gate | port_b_speaker_bits));
        port_out(pit_control_port, pit_channel2_square_wave);
    }
    port_out(pit_channel2_port, (uint8_t)divisor);
    port_out(pit_channel2_port, (uint8_t)(divisor >> 8));
}

void tone_off() {
    port_out(system_port_b, (uint8_t)(port_in(system_port_b) & ~port_b_speaker_bits));
}
