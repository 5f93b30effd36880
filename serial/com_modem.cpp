// Modem control lines. OUT2 is forced on by every change: without it the
// UART's interrupt line is cut off from the 8259.
#include "serial/com_port.h"

static int write_mcr(com_port* p, uint16_t mcr) {
    p->mcr = mcr | uart_mcr_out2;
    uint32_t flags = cpu_disable_interrupts();
    port_out(p->base + uart_reg_mcr, (uint8_t)p->mcr);
    cpu_restore_flags(flags);
    return 0;
}

int com_set_mcr(int port, int bits) {
    com_port* p = com_block(port);
    if (!p) return -1;
    return write_mcr(p, (uint16_t)(p->mcr | bits));
}

int com_clear_mcr(int port, int bits) {
    com_port* p = com_block(port);
    if (!p) return -1;
    return write_mcr(p, (uint16_t)(p->mcr & (~bits & 0xFF)));
}

int com_toggle_mcr(int port, int bits) {
    com_port* p = com_block(port);
    if (!p) return -1;
    return write_mcr(p, (uint16_t)(p->mcr ^ bits));
}
