// The keyboard controller's data port as the program and the BIOS see it.
#include "platform/sim/keyboard_controller.h"

#include "platform/sim/sim_pc.h"

namespace sim {

namespace {

enum : uint16_t { data_port = 0x60 };

uint8_t data;

uint8_t read(uint16_t) { return data; }

}  // namespace

void keyboard_controller_reset() {
    data = 0;
    sim_attach_ports(data_port, data_port, {read, nullptr});
}

void keyboard_controller_receive(uint8_t scan) { data = scan; }

uint8_t keyboard_controller_data() { return data; }

}  // namespace sim
