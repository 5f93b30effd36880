// Inside the simulated PC: the serial entries' handler bindings and
// hookups die with the machine at sim_reset and are made again on next use.
#pragma once

void irq_entry_sim_reset();
