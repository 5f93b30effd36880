// Inside the UART driver: the control block of an open port, the table of
// open ports, the port settings and the steps shared by the operations.
#pragma once
#include <stdint.h>

#include "platform/pc.h"
#include "serial/com.h"
#include "serial/com_line_state.h"

// Register offsets from a UART's base address (8250/16450 layout).
enum {
    uart_rbr = 0,  // read: receiver buffer; write: THR; DLAB: DLL
    uart_thr = 0,
    uart_dll = 0,
    uart_ier = 1,  // DLAB: DLM
    uart_dlm = 1,
    uart_iir = 2,
    uart_lcr = 3,
    uart_mcr = 4,
    uart_lsr = 5,
    uart_msr = 6,
};

enum {
    ier_all = 0x0F,        // received data, THR empty, line status, modem status
    ier_thr_empty = 0x02,
    lcr_dlab = 0x80,
    mcr_dtr = 0x01,
    mcr_rts = 0x02,
    mcr_out2 = 0x08,       // on the PC, OUT2 connects INTRPT to the 8259
    lsr_break = 0x10,
    lsr_errors = 0x0E,     // overrun, parity, framing
    lsr_tx_empty = 0x40,   // holding and shift register both empty
    iir_none = 0x01,       // bit 0 set: nothing pending
    pic_mask_port = 0x21,
    pic_command_port = 0x20,
    pic_eoi = 0x20,        // non-specific end of interrupt
    isr_stack_bytes = 514,
    // LSR reads the service spends at most waiting for the last byte to
    // leave the shift register: on an ISA bus, where a read takes about a
    // microsecond, longer than a character takes at 300 bit/s.
    tx_empty_patience = 0xFFFF,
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

// Entry k - 1 for port k; empty while the port is closed.
extern com_port* com_ports[4];

// Where a port's UART, IRQ and vector are; COM3 and COM4 can be changed.
struct com_settings {
    uint16_t base;
    uint16_t irq_mask;
    uint16_t vector;
};
extern com_settings com_port_settings[4];

// The interrupt service that com_open hands each port's entry, with the
// port's block: it serves every open port on the block's vector. 1 when the
// interrupt was ours (the end of interrupt has been sent), 0 when it came
// to COM3 or COM4 with none of those ports having anything pending: it then
// belongs to the previous holder of the vector.
extern "C" int com_service(void* block);

int tx_ring_put(com_port* port, uint8_t byte);
int rx_ring_get(com_port* port);
