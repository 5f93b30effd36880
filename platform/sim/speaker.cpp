// The PC speaker: port 0x61 bit 0 gates timer channel 2, bit 1 passes its
// output to the speaker; channel 2 is programmed through 0x43 (control)
// and 0x42 (divisor, low byte then high byte). A tone is recorded while
// both bits are set, with the divisor in force; a new divisor starts a new
// tone.
#include <vector>

#include "platform/sim/machine.h"

namespace sim {

namespace {

std::vector<sim_tone> tones;
int beeps;
uint8_t port61;
unsigned divisor;      // in force; 0 stands for 65536
uint8_t access_mode;   // control bits 5-4: 1 low only, 2 high only, 3 low then high
bool high_byte_next;
uint8_t low_latch;
// After a control word the counter stands still until its count is
// written: nothing sounds in between.
bool counting;

bool sounding() { return (port61 & 3) == 3 && counting; }

void end_tone() {
    if (!tones.empty() && tones.back().end_us == 0) tones.back().end_us = sim_now_us();
}

void start_tone() {
    tones.push_back({sim_now_us(), 0, divisor ? divisor : 65536});
}

void set_divisor(unsigned d) {
    bool was = sounding();
    divisor = d;
    counting = true;
    if (was) end_tone();
    if (sounding()) start_tone();
}

}  // namespace

void reset_speaker() {
    tones.clear();
    beeps = 0;
    port61 = 0;
    divisor = 0;
    access_mode = 3;
    high_byte_next = false;
    low_latch = 0;
    counting = false;
}

uint8_t speaker_port_value() { return port61; }

void speaker_port_write(uint8_t value) {
    bool was = sounding();
    port61 = value;
    if (was && !sounding()) end_tone();
    if (!was && sounding()) start_tone();
}

void pit_write(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if (value == 0x00) {  // latch channel 0's count
            latch_channel0();
            return;
        }
        if ((value >> 6) != 2) return;  // channel 2 is the speaker's
        uint8_t access = (value >> 4) & 3;
        if (access == 0) return;        // a latch command
        access_mode = access;
        high_byte_next = false;
        if (sounding()) end_tone();
        counting = false;
        return;
    }
    switch (access_mode) {
    case 1:
        set_divisor(value);
        break;
    case 2:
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

void beep() { ++beeps; }

}  // namespace sim

using namespace sim;

const std::vector<sim_tone>& sim_tones() { return tones; }
int sim_beeps() { return beeps; }
bool sim_speaker_on() { return sounding(); }
