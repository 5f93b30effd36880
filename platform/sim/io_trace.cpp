/*
 * Appends port accesses, stamped with the virtual time of the call, to one list that grows until
 * it is cleared.
 */
#include "platform/sim/io_trace.h"

#include "platform/sim/sim_pc.h"

static std::vector<sim_io_access> accesses;

const std::vector<sim_io_access>& sim_io_trace() { return accesses; }

void sim_io_trace_clear() { accesses.clear(); }

void sim_io_trace_record(bool write, uint16_t port, uint8_t value) {
    accesses.push_back({write, port, value, sim_now_us()});
}
