// The interrupt service shared by the four entries. It runs on the port's
// private stack; interrupts are enabled while it works so that the timer,
// the keyboard and the other IRQ's port can nest.
#include "serial/com_port.h"

enum {
    source_modem_status = 0,
    source_thr_empty = 1,
    source_received = 2,
    source_line_status = 3,
};

static void line_status(com_port* p) {
    uint8_t lsr = port_in(p->base + uart_lsr);
    if (lsr & lsr_break) p->break_seen = 1;
    p->line_errors = lsr & lsr_errors;
}

static void received(com_port* p) {
    uint8_t byte = port_in(p->base + uart_rbr);
    p->last_rx_char = byte;
    if (p->rx_count >= (int16_t)p->rx_size) return;  // full: the byte is lost
    *p->rx_in = byte;
    ++p->rx_count;
    if (++p->rx_in == p->rx_end) p->rx_in = p->rx_buf;
}

static void thr_empty(com_port* p) {
    if (p->tx_count == 0) {
        // Switch the interrupt off only once the last byte has left the
        // shift register, so a caller that closes right after sees it sent.
        while (!(port_in(p->base + uart_lsr) & lsr_tx_empty)) {
        }
        p->ier &= ~ier_thr_empty;
        port_out(p->base + uart_ier, (uint8_t)p->ier);
        return;
    }
    port_out(p->base + uart_thr, *p->tx_out);
    --p->tx_count;
    if (++p->tx_out == p->tx_end) p->tx_out = p->tx_buf;
}

extern "C" int com_service(com_port* p, int index) {
    uint8_t iir = port_in(p->base + uart_iir);
    // COM3 and COM4 share their IRQ with COM1 and COM2: an interrupt their
    // UART did not raise belongs to the previous holder of the vector.
    if (index >= 2 && (iir & iir_none)) return 0;
    cpu_enable_interrupts();
    // The 8259 is edge-triggered: the UART's line must drop before another
    // interrupt can come, so every pending source is served before leaving.
    do {
        switch ((iir >> 1) & 3) {
        case source_line_status: line_status(p); break;
        case source_received: received(p); break;
        case source_thr_empty: thr_empty(p); break;
        case source_modem_status: p->modem_status = port_in(p->base + uart_msr); break;
        }
        iir = port_in(p->base + uart_iir);
    } while (!(iir & iir_none));
    cpu_disable_interrupts();
    port_out(pic_command_port, pic_eoi);
    return 1;
}
