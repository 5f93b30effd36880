// The table of open ports and where each port's hardware is.
#include "serial/com_port.h"

// No port open. COM1 and COM2 are fixed; COM3 and COM4 share IRQ 4 and
// IRQ 3 with them on a standard PC, hence the same vectors.
static constexpr com_driver_state at_loading = {
    {},
    {
        {0x3F8, 0x10, 0x0C},
        {0x2F8, 0x08, 0x0B},
        {0x3E8, 0x10, 0x0C},
        {0x2E8, 0x08, 0x0B},
    },
};

com_driver_state com_state = at_loading;

void com_init() {
    com_state = at_loading;
}

com_port* com_block(int port) {
    if (port < 1 || port > 4) return 0;
    return com_state.ports[port - 1];
}

int com_define_port(int port, unsigned base, unsigned irq_mask, unsigned vector) {
    if (port != 3 && port != 4) return -1;
    // The service ends each interrupt at the master 8259 alone: a vector of
    // the second one (70h-77h on an AT) would be left in service there and
    // never come again, and any other vector is no IRQ's at all. 0 keeps
    // the setting.
    if (vector != 0 && (vector < pic_first_vector || vector > pic_last_vector)) return -1;
    com_settings* s = &com_state.settings[port - 1];
    if ((uint16_t)base != 0) s->base = (uint16_t)base;
    if ((uint8_t)irq_mask != 0) s->irq_mask = (uint8_t)irq_mask;
    if ((uint16_t)vector != 0) s->vector = (uint16_t)vector;
    return 0;
}

bool com_uart_present(int port) {
    if (port < 1 || port > 4) return false;
    return uart_answers(com_state.settings[port - 1].base);
}
