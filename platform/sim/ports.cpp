// I/O ports: each chip model claims its range (the last one attached
// wins). Ports nobody claims read as 0xFF and ignore writes.
#include <vector>

#include "platform/sim/machine.h"
#include "platform/sim/ports.h"
#include "platform/sim/virtual_time.h"

namespace sim {

namespace {

struct claimed_range {
    uint16_t first, last;
    sim_port_device device;
};

std::vector<claimed_range> claims;

const claimed_range* claim_of(uint16_t port) {
    for (size_t i = claims.size(); i-- > 0;)
        if (port >= claims[i].first && port <= claims[i].last) return &claims[i];
    return nullptr;
}

}  // namespace

void reset_ports() { claims.clear(); }

}  // namespace sim

using namespace sim;

uint8_t port_in(uint16_t port) {
    program_call();
    if (const claimed_range* c = claim_of(port)) {
        sim_port_device device = c->device;
        return device.read ? device.read(port) : 0xFF;
    }
    return 0xFF;
}

void port_out(uint16_t port, uint8_t value) {
    program_call();
    if (const claimed_range* c = claim_of(port)) {
        sim_port_device device = c->device;
        if (device.write) device.write(port, value);
    }
    // A write may make a chip raise an interrupt at once.
    run_tick_hook();
}

void sim_attach_ports(uint16_t first, uint16_t last, sim_port_device device) {
    claims.push_back({first, last, std::move(device)});
}
