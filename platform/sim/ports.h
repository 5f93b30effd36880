// The I/O port claims (sim_attach_ports in platform/sim/sim_pc.h).
#pragma once

namespace sim {

// No port claimed.
void reset_ports();

}  // namespace sim
