// 8253 model. Channel 0 as the BIOS programs it: mode 3 with the count
// 65536, so the tick interrupt comes every 65536 clocks of 1.193182 MHz and
// the count falls by 2 each clock from 65536 to 2, twice per tick. Reading
// it needs the latch command first, then the low and the high byte.
// Channel 2 takes the divisor the program writes (low only, high only, or
// low then high, as the control word says) and hands it to the speaker;
// after a control word the counter stands still until its count is
// written. Channel 1 and the control word are not modelled: ports 0x41 to
// 0x43 read 0xFF, as ports nobody answers do.
#include "platform/sim/pit_8253.h"

#include "platform/pit_registers.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/speaker.h"
#include "platform/sim/time_of_day.h"

namespace sim {

namespace {

const uint64_t pit_hz = 1193182;

uint16_t channel0_latch;
bool channel0_high_next;

unsigned divisor;      // channel 2's, in force; 0 stands for 65536
uint8_t access_mode;   // channel 2's access bits
bool high_byte_next;
uint8_t low_latch;

void latch_channel0() {
    update_ticks();
    uint64_t clocks = (uint64_t)((unsigned __int128)time_of_day_us() * pit_hz / 1000000);
    uint32_t phase = (uint32_t)(clocks % 32768);
    channel0_latch = (uint16_t)(65536 - 2 * phase);
    channel0_high_next = false;
}

uint8_t read_channel0() {
    uint8_t value = channel0_high_next ? (uint8_t)(channel0_latch >> 8) : (uint8_t)channel0_latch;
    channel0_high_next = !channel0_high_next;
    return value;
}

void set_divisor(unsigned d) {
    divisor = d;
    speaker_timer_output(divisor, true);
}

void write_control(uint8_t value) {
    if (value == pit_latch_channel0) {
        latch_channel0();
        return;
    }
    if ((value >> pit_select_shift) != 2) return;  // channel 2 is the speaker's
    uint8_t access = (value >> pit_access_shift) & 3;
    if (access == 0) return;                   // a latch command
    access_mode = access;
    high_byte_next = false;
    speaker_timer_output(divisor, false);
}

void write_channel2(uint8_t value) {
    switch (access_mode) {
    case pit_access_low:
        set_divisor(value);
        break;
    case pit_access_high:
        set_divisor((unsigned)value << 8);
        break;
    default:
        if (!high_byte_next) {
            low_latch = value;
            high_byte_next = true;
        } else {
            high_byte_next = false;
            set_divisor(low_latch | (unsigned)value << 8);
        }
        break;
    }
}

uint8_t read(uint16_t port) { return port == pit_channel0_port ? read_channel0() : 0xFF; }

void write(uint16_t port, uint8_t value) {
    if (port == pit_control_port)
        write_control(value);
    else if (port == pit_channel2_port)
        write_channel2(value);
}

}  // namespace

void pit_8253_reset() {
    channel0_latch = 0;
    channel0_high_next = false;
    divisor = 0;
    access_mode = 3;
    high_byte_next = false;
    low_latch = 0;
    sim_attach_ports(pit_channel0_port, pit_control_port, {read, write});
}

}  // namespace sim
