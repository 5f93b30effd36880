// The PC speaker. A tone is recorded while both bits of port 0x61 are set
// and timer channel 2 counts, with the divisor in force; a new divisor
// starts a new tone.
#include "platform/sim/speaker.h"

#include <vector>

#include "platform/pit_registers.h"
#include "platform/sim/sim_pc.h"

namespace sim {

namespace {

std::vector<sim_tone> tones;
int beeps;
uint8_t port61;
unsigned divisor;  // channel 2's, in force; 0 stands for 65536
bool counting;

bool sounding() { return (port61 & port_b_speaker_bits) == port_b_speaker_bits && counting; }

void end_tone() {
    if (!tones.empty() && tones.back().end_us == 0) tones.back().end_us = sim_now_us();
}

void start_tone() {
    tones.push_back({sim_now_us(), 0, divisor ? divisor : 65536});
}

uint8_t read(uint16_t) { return port61; }

void write(uint16_t, uint8_t value) {
    bool was = sounding();
    port61 = value;
    if (was && !sounding()) end_tone();
    if (!was && sounding()) start_tone();
}

}  // namespace

void speaker_reset() {
    tones.clear();
    beeps = 0;
    port61 = 0;
    divisor = 0;
    counting = false;
    sim_attach_ports(system_port_b, system_port_b, {read, write});
}

void speaker_timer_output(unsigned d, bool c) {
    bool was = sounding();
    divisor = d;
    counting = c;
    if (was) end_tone();
    if (sounding()) start_tone();
}

void beep() { ++beeps; }

}  // namespace sim

using namespace sim;

const std::vector<sim_tone>& sim_tones() { return tones; }
int sim_beeps() { return beeps; }
bool sim_speaker_on() { return sounding(); }
