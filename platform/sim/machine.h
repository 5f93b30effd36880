// The simulated PC's own state at the bottom of its parts: memory, the
// virtual clock's reading, the tick hook and how a run ends. Not for
// system code or tests: they use platform/pc.h and platform/sim/sim_pc.h.
#pragma once
#include <stdint.h>

#include "platform/bios_data.h"
#include "platform/sim/sim_pc.h"

namespace sim {

extern uint8_t memory[0x100000];

inline uint8_t rd8(uint32_t a) { return memory[a & 0xFFFFF]; }
inline uint16_t rd16(uint32_t a) { return (uint16_t)(rd8(a) | rd8(a + 1) << 8); }
inline void wr8(uint32_t a, uint8_t v) { memory[a & 0xFFFFF] = v; }
inline void wr16(uint32_t a, uint16_t v) {
    wr8(a, (uint8_t)v);
    wr8(a + 1, (uint8_t)(v >> 8));
}

// The BIOS data area's fields (platform/bios_data.h) at their real address.
enum : uint32_t { bda = (uint32_t)bios_data_segment << 4 };
inline uint8_t bda_rd8(uint16_t field) { return rd8(bda + field); }
inline uint16_t bda_rd16(uint16_t field) { return rd16(bda + field); }
inline void bda_wr8(uint16_t field, uint8_t v) { wr8(bda + field, v); }
inline void bda_wr16(uint16_t field, uint16_t v) { wr16(bda + field, v); }

// Memory zeroed, virtual time 0, no tick hook, no program running.
void machine_reset();

// Virtual time as it stands; setting it alone moves nothing else
// (platform/sim/virtual_time.h advances it).
uint64_t virtual_now();
void set_now_only(uint64_t us);

// Runs the tick hook once, unless one is running already.
void run_tick_hook();

// How many programs run, one inside the other (0 between runs).
extern int run_depth;

// How a run ends without returning from the program's entry.
struct exit_signal {
    int status;
};
struct stop_signal {};

}  // namespace sim
