// I/O ports: device models claim ranges (the last one attached wins); the
// machine's own chips answer the rest: the timer's channel 2 and the
// speaker (0x42, 0x43, 0x61) and the keyboard controller's data port 0x60.
// Ports nobody answers read as 0xFF.
#include <vector>

#include "platform/sim/machine.h"

namespace sim {

namespace {

struct claimed_range {
    uint16_t first, last;
    sim_port_device device;
};

std::vector<claimed_range> claims;
uint8_t keyboard_data;

const claimed_range* claim_of(uint16_t port) {
    for (size_t i = claims.size(); i-- > 0;)
        if (port >= claims[i].first && port <= claims[i].last) return &claims[i];
    return nullptr;
}

}  // namespace

void reset_ports() {
    claims.clear();
    keyboard_data = 0;
}

void set_keyboard_data(uint8_t scan) { keyboard_data = scan; }

uint8_t builtin_port_in(uint16_t port, bool* handled) {
    *handled = true;
    switch (port) {
    case 0x40:
        return read_channel0();
    case 0x60:
        return keyboard_data;
    case 0x61:
        return speaker_port_value();
    default:
        return crtc_port_in(port, handled);
    }
}

bool builtin_port_out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x42:
    case 0x43:
        pit_write(port, value);
        return true;
    case 0x61:
        speaker_port_write(value);
        return true;
    default:
        return crtc_port_out(port, value);
    }
}

}  // namespace sim

using namespace sim;

uint8_t port_in(uint16_t port) {
    program_call();
    if (const claimed_range* c = claim_of(port)) {
        sim_port_device device = c->device;
        return device.read ? device.read(port) : 0xFF;
    }
    bool handled;
    return builtin_port_in(port, &handled);
}

void port_out(uint16_t port, uint8_t value) {
    program_call();
    if (const claimed_range* c = claim_of(port)) {
        sim_port_device device = c->device;
        if (device.write) device.write(port, value);
    } else {
        builtin_port_out(port, value);
    }
    // A write may make a chip raise an interrupt at once.
    run_tick_hook();
}

void sim_attach_ports(uint16_t first, uint16_t last, sim_port_device device) {
    claims.push_back({first, last, std::move(device)});
}
