// The interrupt service that every port's entry runs. It runs on the
// entered port's private stack; interrupts are enabled while it works so
// that the timer, the keyboard and the other IRQ's ports can nest.
#include "serial/com_port.h"

enum {
    source_modem_status = 0,
    source_thr_empty = 1,
    source_received = 2,
    source_line_status = 3,
};

static void line_status(com_port* p) {
    uint8_t lsr = port_in(p->base + uart_reg_lsr);
    if (lsr & uart_lsr_break) p->break_seen = 1;
    p->line_errors = lsr & line_error_bits;
}

static void received(com_port* p) {
    uint8_t byte = port_in(p->base + uart_reg_rbr);
    p->last_rx_char = byte;
    if (p->rx_count >= (int16_t)p->rx_size) return;  // full: the byte is lost
    *p->rx_in = byte;
    ++p->rx_count;
    if (++p->rx_in == p->rx_end) p->rx_in = p->rx_buf;
}

static void thr_empty(com_port* p) {
    if (p->tx_count == 0) {
        // Switch the interrupt off only once the last byte has left the
        // shift register, so a caller that closes right after sees it sent;
        // but a transmitter that never reports empty must not hold the
        // service, and with it every interrupt of lower priority, for ever.
        for (uint16_t patience = tx_empty_patience; patience; --patience)
            if (port_in(p->base + uart_reg_lsr) & uart_lsr_tx_empty) break;
        p->ier &= ~uart_ier_thr_empty;
        port_out(p->base + uart_reg_ier, (uint8_t)p->ier);
        return;
    }
    port_out(p->base + uart_reg_thr, *p->tx_out);
    --p->tx_count;
    if (++p->tx_out == p->tx_end) p->tx_out = p->tx_buf;
}

static void serve(com_port* p, uint8_t iir) {
    switch ((iir >> 1) & 3) {
    case source_line_status: line_status(p); break;
    case source_received: received(p); break;
    case source_thr_empty: thr_empty(p); break;
    case source_modem_status: p->modem_status = port_in(p->base + uart_reg_msr); break;
    }
}

// The open ports on the entered port's vector, the entered one first.
// Returns how many.
static int ports_on_vector(com_port* entered, int* entered_index, com_port** group) {
    int n = 1;
    group[0] = entered;
    for (int i = 0; i < 4; ++i) {
        com_port* q = com_state.ports[i];
        if (q == entered)
            *entered_index = i;
        else if (q && q->vector == entered->vector)
            group[n++] = q;
    }
    return n;
}

extern "C" int com_service(void* block) {
    com_port* group[4];
    int entered = 0;
    int n = ports_on_vector((com_port*)block, &entered, group);
    // The 8259 is edge-triggered and the UARTs on one IRQ drive one line:
    // while any of them holds it up there is no new edge, so no new
    // interrupt. Go round the ports, serving each source as its IIR names
    // it, until every port in a row has been found with nothing pending;
    // only then is the line down, and whatever rises after makes an edge
    // that the 8259 keeps until the end of interrupt.
    int quiet = 0, served = 0;
    for (int k = 0; quiet < n; k = k + 1 < n ? k + 1 : 0) {
        uint8_t iir = port_in(group[k]->base + uart_reg_iir);
        if (iir & uart_iir_none) {
            ++quiet;
            continue;
        }
        if (!served++) cpu_enable_interrupts();
        quiet = 0;
        serve(group[k], iir);
    }
    // COM3 and COM4 share their IRQ with COM1 and COM2, and the vector with
    // whatever held it before: an interrupt none of our ports raised
    // belongs to the previous holder.
    if (!served && entered >= 2) return 0;
    cpu_disable_interrupts();
    port_out(pic_command_port, pic_eoi);
    return 1;
}
