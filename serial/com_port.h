// Inside the UART driver: the control block of an open port, the table of
// open ports, the port settings and the steps shared by the operations.
#pragma once
#include <stdint.h>

#include "platform/pc.h"
#include "platform/pic_registers.h"
#include "serial/com.h"
#include "serial/com_line_state.h"

enum {
    // The line status bits a port keeps as its line errors (a break is
    // kept apart).
    line_error_bits = uart_lsr_overrun | uart_lsr_parity | uart_lsr_framing,
    isr_stack_bytes = 514,
};

// One open port. com_open hands the port's interrupt entry the addresses of
// `saved_stack` and `old_vector` and the value of `isr_stack_top`. The
// private stack lies in our own data segment: the entry loads our DS into
// SS and the near address into SP.
struct com_port {
    far_ptr old_vector;
    uint16_t saved_pic_mask;  // as found before the first of our ports on its IRQ
    uint16_t base;
    uint16_t vector;
    uint16_t irq_mask;
    uint16_t modem_status;
    uint16_t mcr;
    uint16_t line_errors;
    uint16_t break_seen;
    uint16_t ier;
    uint8_t* rx_buf;
    uint8_t* rx_end;
    uint16_t rx_size;
    int16_t rx_count;
    uint16_t rx_high_water;
    uint8_t* rx_in;
    uint8_t* rx_out;
    uint16_t xon_xoff;
    uint16_t tx_held;
    uint16_t xoff_sent;
    uint8_t* tx_buf;
    uint8_t* tx_end;
    uint16_t tx_size;
    int16_t tx_count;
    uint8_t* tx_in;
    uint8_t* tx_out;
    uint16_t last_rx_char;
    far_ptr saved_stack;
    uint8_t* isr_stack_top;
    uint8_t* isr_stack;
    com_line_state saved_line;  // divisor, LCR, IER and MCR as com_open found them
};

// Where a port's UART, IRQ and vector are; COM3 and COM4 can be changed.
struct com_settings {
    uint16_t base;
    uint16_t irq_mask;
    uint16_t vector;
};

// The driver's state, shared by its files; com_init puts it back as a
// program finds it at loading.
struct com_driver_state {
    com_port* ports[4];         // entry k - 1 for port k; empty while the port is closed
    com_settings settings[4];
};
extern com_driver_state com_state;

// The interrupt service that com_open hands each port's entry, with the
// port's block: it serves every open port on the block's vector. 1 when the
// interrupt was ours (the end of interrupt has been sent), 0 when it came
// to COM3 or COM4 with none of those ports having anything pending: it then
// belongs to the previous holder of the vector.
extern "C" int com_service(void* block);

int tx_ring_put(com_port* port, uint8_t byte);
int rx_ring_get(com_port* port);
