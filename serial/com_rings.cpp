// The receive and transmit rings, program side. The interrupt service
// fills and drains the same rings, so every step here that touches a ring
// or the IER runs with interrupts disabled.
#include "serial/com_port.h"

int tx_ring_put(com_port* p, uint8_t byte) {
    if (p->tx_count >= (int16_t)p->tx_size) return -1;
    *p->tx_in = byte;
    ++p->tx_count;
    if (++p->tx_in == p->tx_end) p->tx_in = p->tx_buf;
    // Enabling the THR-empty interrupt while the holding register is empty
    // makes the UART raise it at once: that starts the sending.
    if (!(p->ier & uart_ier_thr_empty)) {
        p->ier |= uart_ier_thr_empty;
        port_out(p->base + uart_reg_ier, (uint8_t)p->ier);
    }
    return 0;
}

int rx_ring_get(com_port* p) {
    if (p->rx_count <= 0) return -1;
    uint8_t byte = *p->rx_out;
    --p->rx_count;
    if (++p->rx_out == p->rx_end) p->rx_out = p->rx_buf;
    return byte;
}

int com_put(int port, int ch) {
    com_port* p = com_block(port);
    if (!p) return -1;
    uint32_t flags = cpu_disable_interrupts();
    int result = tx_ring_put(p, (uint8_t)ch);
    cpu_restore_flags(flags);
    return result;
}

int com_get(int port) {
    com_port* p = com_block(port);
    if (!p) return -1;
    uint32_t flags = cpu_disable_interrupts();
    int result = rx_ring_get(p);
    cpu_restore_flags(flags);
    return result;
}

int com_peek(int port) {
    com_port* p = com_block(port);
    if (!p) return -1;
    uint32_t flags = cpu_disable_interrupts();
    int result = p->rx_count > 0 ? *p->rx_out : -1;
    cpu_restore_flags(flags);
    return result;
}

int com_flush_rx(int port) {
    com_port* p = com_block(port);
    if (!p) return -1;
    uint32_t flags = cpu_disable_interrupts();
    p->rx_in = p->rx_out = p->rx_buf;
    p->rx_count = 0;
    cpu_restore_flags(flags);
    return 0;
}

int com_flush_tx(int port) {
    com_port* p = com_block(port);
    if (!p) return -1;
    uint32_t flags = cpu_disable_interrupts();
    p->tx_in = p->tx_out = p->tx_buf;
    p->tx_count = 0;
    cpu_restore_flags(flags);
    return 0;
}

// Takes bytes until the one wanted arrives, with no time limit (the bytes
// before it are dropped); a port that is not open has nothing to wait
// for, so that is refused rather than spun on for ever.
int com_wait_for(int port, int ch) {
    if (!com_block(port)) return -1;
    uint8_t wanted = (uint8_t)ch;
    for (;;)
        if (com_get(port) == wanted) return wanted;
}

int com_skip(int port, int n) {
    if (!com_block(port)) return -1;
    int taken = 0;
    while (taken < n && com_get(port) >= 0) ++taken;
    return taken;
}
