// The table of open ports and where each port's hardware is.
#include "serial/com_port.h"

com_port* com_ports[4];

// COM1 and COM2 are fixed; COM3 and COM4 share IRQ 4 and IRQ 3 with them
// on a standard PC, hence the same vectors.
static const com_settings standard_settings[4] = {
    {0x3F8, 0x10, 0x0C},
    {0x2F8, 0x08, 0x0B},
    {0x3E8, 0x10, 0x0C},
    {0x2E8, 0x08, 0x0B},
};

com_settings com_port_settings[4] = {
    {0x3F8, 0x10, 0x0C},
    {0x2F8, 0x08, 0x0B},
    {0x3E8, 0x10, 0x0C},
    {0x2E8, 0x08, 0x0B},
};

void com_init() {
    for (int i = 0; i < 4; ++i) {
        com_ports[i] = 0;
        com_port_settings[i] = standard_settings[i];
    }
}

com_port* com_block(int port) {
    if (port < 1 || port > 4) return 0;
    return com_ports[port - 1];
}

int com_define_port(int port, unsigned base, unsigned irq_mask, unsigned vector) {
    if (port != 3 && port != 4) return -1;
    if (vector > 0xFF) return -1;  // the vector table has 256 entries
    com_settings* s = &com_port_settings[port - 1];
    if ((uint16_t)base != 0) s->base = (uint16_t)base;
    if ((uint8_t)irq_mask != 0) s->irq_mask = (uint8_t)irq_mask;
    if ((uint16_t)vector != 0) s->vector = (uint16_t)vector;
    return 0;
}
