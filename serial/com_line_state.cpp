// Saving and putting back a UART's line settings, and telling whether a
// UART is there at all.
#include "serial/com_line_state.h"

#include "platform/pc.h"
#include "platform/uart_registers.h"

void save_line_state(uint16_t base, com_line_state* state) {
    uint32_t flags = cpu_disable_interrupts();
    state->lcr = port_in(base + uart_reg_lcr);
    state->ier = port_in(base + uart_reg_ier);
    state->mcr = port_in(base + uart_reg_mcr);
    port_out(base + uart_reg_lcr, (uint8_t)(state->lcr | uart_lcr_dlab));
    uint8_t low = port_in(base + uart_reg_dll);
    uint8_t high = port_in(base + uart_reg_dlm);
    state->divisor = (uint16_t)(low | high << 8);
    port_out(base + uart_reg_lcr, state->lcr);
    cpu_restore_flags(flags);
}

void restore_line_state(uint16_t base, const com_line_state* state) {
    uint32_t flags = cpu_disable_interrupts();
    port_out(base + uart_reg_ier, 0);
    // What the holding and shift registers still hold would leave garbled
    // at another speed or format: it goes out first. Bounded, like the
    // service's own wait, for a UART that never reports empty.
    for (uint16_t patience = tx_empty_patience; patience != 0; --patience)
        if (port_in(base + uart_reg_lsr) & uart_lsr_tx_empty) break;
    port_out(base + uart_reg_lcr, (uint8_t)(state->lcr | uart_lcr_dlab));
    port_out(base + uart_reg_dll, (uint8_t)state->divisor);
    port_out(base + uart_reg_dlm, (uint8_t)(state->divisor >> 8));
    port_out(base + uart_reg_lcr, state->lcr);
    port_out(base + uart_reg_mcr, state->mcr);
    port_out(base + uart_reg_ier, state->ier);
    cpu_restore_flags(flags);
}

bool uart_answers(uint16_t base) {
    // 7E1 and 8N2 with stick parity clear: neither sets DLAB or break, so
    // the line's output does not change while nothing is being sent.
    static const uint8_t probes[] = {0x1A, 0x07};
    uint32_t flags = cpu_disable_interrupts();
    uint8_t found = port_in(base + uart_reg_lcr);
    bool answers = true;
    for (uint8_t probe : probes) {
        port_out(base + uart_reg_lcr, probe);
        if (port_in(base + uart_reg_lcr) != probe) answers = false;
    }
    port_out(base + uart_reg_lcr, found);
    cpu_restore_flags(flags);
    return answers;
}
