// The 8250/16450 UART of the PC's serial ports: its registers' offsets
// from the port's base address and their bits, as the datasheet names
// them.
#pragma once
#include <stdint.h>

enum uart_register : uint8_t {
    uart_reg_rbr = 0,  // read: receiver buffer
    uart_reg_thr = 0,  // write: transmitter holding register
    uart_reg_dll = 0,  // with LCR's DLAB set: divisor latch, low byte
    uart_reg_ier = 1,
    uart_reg_dlm = 1,  // with DLAB: divisor latch, high byte
    uart_reg_iir = 2,  // read only
    uart_reg_lcr = 3,
    uart_reg_mcr = 4,
    uart_reg_lsr = 5,
    uart_reg_msr = 6,
    uart_reg_scr = 7,  // scratch (16450)
    uart_register_count = 8,
};

// Interrupt enable register.
enum : uint8_t {
    uart_ier_received = 0x01,
    uart_ier_thr_empty = 0x02,
    uart_ier_line_status = 0x04,
    uart_ier_modem_status = 0x08,
    uart_ier_all = 0x0F,
};

// Interrupt identification register: bit 0 clear while one is pending,
// bits 2-1 the highest-priority source.
enum : uint8_t {
    uart_iir_none = 0x01,
    uart_iir_line_status = 0x06,
    uart_iir_received = 0x04,
    uart_iir_thr_empty = 0x02,
    uart_iir_modem_status = 0x00,
};

// Line control register.
enum : uint8_t {
    uart_lcr_word_bits = 0x03,  // 5 + the value data bits
    uart_lcr_word_5 = 0x00,
    uart_lcr_word_6 = 0x01,
    uart_lcr_word_7 = 0x02,
    uart_lcr_word_8 = 0x03,
    uart_lcr_two_stop = 0x04,   // 1.5 stop bits with 5 data bits
    uart_lcr_parity = 0x08,     // a parity bit is sent and checked
    uart_lcr_even = 0x10,
    uart_lcr_stick = 0x20,      // with parity: mark (odd) or space (even)
    uart_lcr_break = 0x40,
    uart_lcr_dlab = 0x80,       // offsets 0 and 1 reach the divisor latch
};

// Modem control register.
enum : uint8_t {
    uart_mcr_dtr = 0x01,
    uart_mcr_rts = 0x02,
    uart_mcr_out1 = 0x04,
    uart_mcr_out2 = 0x08,       // on the PC, OUT2 connects INTRPT to the 8259
    uart_mcr_loop = 0x10,
    uart_mcr_bits = 0x1F,
};

// Line status register.
enum : uint8_t {
    uart_lsr_data_ready = 0x01,
    uart_lsr_overrun = 0x02,
    uart_lsr_parity = 0x04,
    uart_lsr_framing = 0x08,
    uart_lsr_break = 0x10,
    uart_lsr_errors = 0x1E,     // overrun, parity, framing, break
    uart_lsr_thr_empty = 0x20,
    uart_lsr_tx_empty = 0x40,   // holding and shift register both empty
};

// Modem status register: the inputs in the high nibble, what changed
// since the last read in the low one.
enum : uint8_t {
    uart_msr_delta_cts = 0x01,
    uart_msr_delta_dsr = 0x02,
    uart_msr_trailing_ri = 0x04,  // RI went off
    uart_msr_delta_dcd = 0x08,
    uart_msr_deltas = 0x0F,
    uart_msr_cts = 0x10,
    uart_msr_dsr = 0x20,
    uart_msr_ri = 0x40,
    uart_msr_dcd = 0x80,
    uart_msr_inputs = 0xF0,
};
