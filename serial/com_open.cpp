// Opening, programming and closing a port.
#include "platform/irq_entry.h"
#include "serial/com_port.h"

static bool same_far(far_ptr a, far_ptr b) {
    return a.offset == b.offset && a.segment == b.segment;
}

// Another open port of ours on the same IRQ line, if any.
static com_port* sharing_irq(com_port* port) {
    for (int i = 0; i < 4; ++i)
        if (com_state.ports[i] && com_state.ports[i] != port && com_state.ports[i]->irq_mask == port->irq_mask)
            return com_state.ports[i];
    return 0;
}

static void free_block(com_port* port) {
    if (port->isr_stack) mem_free(port->isr_stack);
    if (port->tx_buf) mem_free(port->tx_buf);
    if (port->rx_buf) mem_free(port->rx_buf);
    mem_free(port);
}

static int refuse(com_port* port) {
    free_block(port);
    return -1;
}

static void clear_block(com_port* port) {
    uint8_t* bytes = (uint8_t*)port;
    for (size_t i = 0; i < sizeof *port; ++i) bytes[i] = 0;
}

// The port's entry learns what to run before its address is installed.
static void hook_vector(com_port* p, int index) {
    p->old_vector = dos_get_vector((uint8_t)p->vector);
    irq_hookup hookup;
    hookup.service = com_service;
    hookup.argument = p;
    hookup.stack_top = p->isr_stack_top;
    hookup.saved_stack = &p->saved_stack;
    hookup.pass_on = &p->old_vector;
    com_entry_hook_up(index, &hookup);
    dos_set_vector((uint8_t)p->vector, com_entry_address(index));
}

// A port of ours opened later on the same vector passes interrupts that are
// not its own on to this port's entry; from now on it passes them to where
// this one did. Otherwise the vector goes back to its previous holder.
static void unhook_vector(com_port* p, int index) {
    far_ptr entry = com_entry_address(index);
    for (int i = 0; i < 4; ++i) {
        com_port* above = com_state.ports[i];
        if (above && above != p && above->vector == p->vector && same_far(above->old_vector, entry)) {
            above->old_vector = p->old_vector;
            return;
        }
    }
    dos_set_vector((uint8_t)p->vector, p->old_vector);
}

// The LCR codes accepted for each line parameter.
static bool parity_allowed(int parity) {
    static const int codes[] = {
        0,                                                 // none
        uart_lcr_parity,                                   // odd
        uart_lcr_parity | uart_lcr_even,                   // even
        uart_lcr_parity | uart_lcr_stick,                  // mark
        uart_lcr_parity | uart_lcr_even | uart_lcr_stick,  // space
    };
    for (unsigned i = 0; i < sizeof codes / sizeof codes[0]; ++i)
        if (codes[i] == parity) return true;
    return false;
}

// The line parameters com_set_line accepts.
static bool line_acceptable(unsigned speed, int parity, int data_bits, int stop_bits) {
    return (uint16_t)speed != 0 && parity_allowed(parity) && data_bits >= uart_lcr_word_5 &&
           data_bits <= uart_lcr_word_8 && (stop_bits == 0 || stop_bits == uart_lcr_two_stop);
}

// Programs an accepted line on an open port.
static void program_line(com_port* p, unsigned speed, int parity, int data_bits, int stop_bits) {
    uint16_t divisor = (uint16_t)(115200u / (uint16_t)speed);
    uint16_t base = p->base;

    uint32_t flags = cpu_disable_interrupts();
    // The port's IRQ stays masked while the UART is half programmed.
    port_out(pic_mask_port, (uint8_t)(port_in(pic_mask_port) | p->irq_mask));
    // Written twice: some 8250s miss a single IER write right after reset.
    port_out(base + uart_reg_ier, 0);
    port_out(base + uart_reg_ier, 0);
    port_out(base + uart_reg_lcr, uart_lcr_dlab);
    port_out(base + uart_reg_dll, (uint8_t)divisor);
    port_out(base + uart_reg_dlm, (uint8_t)(divisor >> 8));
    port_out(base + uart_reg_lcr, (uint8_t)(parity | data_bits | stop_bits));
    port_out(base + uart_reg_mcr, (uint8_t)p->mcr);
    port_out(base + uart_reg_ier, (uint8_t)p->ier);
    port_out(base + uart_reg_ier, (uint8_t)p->ier);
    port_out(pic_mask_port, (uint8_t)(port_in(pic_mask_port) & ~p->irq_mask));
    cpu_restore_flags(flags);
}

// Counts are signed 16-bit: a ring larger than this would overflow them.
enum { ring_size_limit = 32767 };

int com_open(int port, unsigned speed, int parity, int data_bits, int stop_bits,
             unsigned rx_size, unsigned tx_size) {
    if (port < 1 || port > 4) return -1;
    if (com_state.ports[port - 1]) return -1;  // one open per port
    int index = port - 1;

    com_port* p = (com_port*)mem_alloc(sizeof(com_port));
    if (!p) return -1;
    clear_block(p);
    const com_settings* s = &com_state.settings[index];
    p->base = s->base;
    p->irq_mask = (uint8_t)s->irq_mask;
    p->vector = s->vector;

    if (rx_size < 128 || rx_size > ring_size_limit) return refuse(p);
    p->rx_size = (uint16_t)rx_size;
    p->rx_high_water = (uint16_t)((uint16_t)(2 * p->rx_size) / 3);
    p->rx_buf = (uint8_t*)mem_alloc(p->rx_size);
    if (!p->rx_buf) return refuse(p);

    if (tx_size < 64 || tx_size > ring_size_limit) return refuse(p);
    p->tx_size = (uint16_t)tx_size;
    p->tx_buf = (uint8_t*)mem_alloc(p->tx_size);
    if (!p->tx_buf) return refuse(p);

    p->isr_stack = (uint8_t*)mem_alloc(isr_stack_bytes);
    if (!p->isr_stack) return refuse(p);
    p->isr_stack_top = p->isr_stack + isr_stack_bytes;
    // Refused before the hardware is touched.
    if (!line_acceptable(speed, parity, data_bits, stop_bits)) return refuse(p);
    // Refused before anything is programmed or sent.
    if (!uart_answers(p->base)) return refuse(p);

    // The line may be in use already: a communications program that holds
    // a call and shells to DOS leaves DTR up, and a modem hangs up when DTR
    // drops. DTR and RTS stay as they are; OUT2 goes on for our interrupts.
    save_line_state(p->base, &p->saved_line);
    p->mcr = (uint16_t)((p->saved_line.mcr & (uart_mcr_dtr | uart_mcr_rts)) | uart_mcr_out2);
    p->xon_xoff = p->tx_held = p->xoff_sent = 0;

    p->rx_count = 0;
    p->rx_in = p->rx_out = p->rx_buf;
    p->rx_end = p->rx_buf + p->rx_size;
    p->tx_count = 0;
    p->tx_in = p->tx_out = p->tx_buf;
    p->tx_end = p->tx_buf + p->tx_size;
    p->ier = uart_ier_all;

    // The IRQ's mask bit as it was before any of our ports used the line:
    // com_set_line changes it, and the last port of ours on it to close
    // puts it back.
    com_port* sharer = sharing_irq(p);
    p->saved_pic_mask = sharer ? sharer->saved_pic_mask : port_in(pic_mask_port);

    com_state.ports[index] = p;
    hook_vector(p, index);

    program_line(p, speed, parity, data_bits, stop_bits);

    // Whatever the UART latched before we owned it would otherwise stay
    // pending and hold its interrupt line up.
    port_in(p->base + uart_reg_lsr);
    p->modem_status = port_in(p->base + uart_reg_msr);
    port_in(p->base + uart_reg_rbr);
    port_in(p->base + uart_reg_iir);

    uint32_t flags = cpu_disable_interrupts();
    p->rx_count = 0;
    p->rx_in = p->rx_buf;
    p->tx_count = 0;
    p->tx_in = p->tx_buf;
    p->line_errors = 0;
    p->break_seen = 0;
    // The IIR read above clears a THR-empty interrupt that came up after
    // the line was programmed (a byte of an earlier opening still leaving
    // the shift register): the service never sees it, so it never switches
    // the interrupt off, and com_put, finding it on, would never raise it
    // again. Start idle with it off; the first com_put raises it.
    if (p->ier & uart_ier_thr_empty) {
        p->ier &= ~uart_ier_thr_empty;
        port_out(p->base + uart_reg_ier, (uint8_t)p->ier);
    }
    cpu_restore_flags(flags);
    return port;
}

int com_set_line(int port, unsigned speed, int parity, int data_bits, int stop_bits) {
    com_port* p = com_block(port);
    if (!p) return -1;
    if (!line_acceptable(speed, parity, data_bits, stop_bits)) return -1;
    program_line(p, speed, parity, data_bits, stop_bits);
    return 0;
}

int com_close(int port) {
    com_port* p = com_block(port);
    if (!p) return -1;
    int index = port - 1;

    uint32_t flags = cpu_disable_interrupts();
    unhook_vector(p, index);
    // The line as we found it: the communications program that shelled to
    // DOS goes on at its own speed and format, and a call that was up (DTR)
    // stays up.
    restore_line_state(p->base, &p->saved_line);
    // COM1 and COM3 (COM2 and COM4) share an IRQ: the bit stays clear while
    // the other one is open, and the last one puts back what the first found.
    if (!sharing_irq(p)) {
        uint8_t imr = port_in(pic_mask_port);
        port_out(pic_mask_port, (uint8_t)((imr & ~p->irq_mask) | (p->saved_pic_mask & p->irq_mask)));
    }
    cpu_restore_flags(flags);

    com_state.ports[index] = 0;
    free_block(p);
    return 0;
}
