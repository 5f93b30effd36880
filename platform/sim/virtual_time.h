// Moving virtual time: after each step the BIOS tick count follows, then
// the chip models' tick hook runs.
#pragma once
#include <stdint.h>

namespace sim {

// Every program-side platform call costs this much virtual time.
enum { call_cost_us = 2 };
// The cost of a program-side call: virtual time, then the chip models.
void program_call();
void advance(uint64_t us);

}  // namespace sim
