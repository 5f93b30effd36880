// The interrupt flag, the vector table and interrupt handlers.
#pragma once

namespace sim {

// Interrupts enabled, no handlers bound.
void reset_interrupts();
extern bool interrupts_enabled;

}  // namespace sim
