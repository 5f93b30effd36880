// Sub-millisecond times in DOSBox and on a PC, for figures: the BIOS tick
// count and the 8253's channel 0 within the tick. Channel 0 is set to
// mode 2 (rate generator) with the BIOS's count of 65536: the same 18.2 Hz
// tick, and a count that goes down by one a clock (1,193,182 Hz) over the
// whole tick, where the BIOS's mode 3 goes down by two, twice a tick.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

namespace pit_clock {

enum { clocks_per_tick = 65536 };

inline void use_rate_generator() {
    uint32_t flags = cpu_disable_interrupts();
    port_out(0x43, 0x34);  // channel 0, low then high byte, mode 2, binary
    port_out(0x40, 0);
    port_out(0x40, 0);
    cpu_restore_flags(flags);
}

struct reading {
    uint32_t ticks;
    uint16_t count;  // counting down within the tick
};

inline reading now() {
    uint32_t flags = cpu_disable_interrupts();
    port_out(0x43, 0x00);  // latch channel 0
    uint16_t count = port_in(0x40);
    count = (uint16_t)(count | port_in(0x40) << 8);
    reading r = {bios_ticks(), count};
    port_out(0x20, 0x0A);  // the 8259's IRR next
    bool tick_pending = port_in(0x20) & 1;
    cpu_restore_flags(flags);
    // The count has wrapped but the tick's interrupt has not run yet.
    if (tick_pending && count > 0x8000) ++r.ticks;
    return r;
}

// Clocks of 1/1,193,182 s from a to b (less than an hour apart).
inline uint32_t clocks_between(reading a, reading b) {
    uint32_t from = a.ticks * clocks_per_tick + (uint16_t)(0 - a.count);
    uint32_t to = b.ticks * clocks_per_tick + (uint16_t)(0 - b.count);
    return to - from;
}

}  // namespace pit_clock
