/*
 * Keeps one flag per serial entry and clears all four on reset.
 */
#include "platform/sim/irq_entry_sim.h"

bool irq_entry_bound[4];

void irq_entry_sim_reset() {
    for (bool& b : irq_entry_bound) b = false;
}
