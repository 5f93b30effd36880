// Inside the simulated PC: the serial entries' handler bindings die with
// the machine at sim_reset and are made again on next use. Kept apart from
// the entries themselves, which need the driver linked in.
#pragma once

extern bool irq_entry_bound[4];
void irq_entry_sim_reset();
