// The interrupt-driven driver for 8250/16450 UARTs on COM1 to COM4.
// Every operation returns -1 for a refused request.
#pragma once
#include <stdint.h>

#include "platform/uart_registers.h"

struct com_port;

// Closes the books at program start: no port open, COM3 and COM4 at their
// standard settings. Frees nothing (a new program starts with a new heap).
void com_init();

// COM3 and COM4 only; a vector above 0xFF is refused.
int com_define_port(int port, unsigned base, unsigned irq_mask, unsigned vector);
// DTR and RTS stay as the port had them (a call in progress stays up);
// OUT2 goes on. Ports sharing an IRQ may be open together. Refused, the
// line untouched, when no UART answers at the port's address. The line's
// format in the line control register's terms: `parity` none,
// uart_lcr_parity (odd), with uart_lcr_even, and either with uart_lcr_stick
// (mark, space); `data_bits` uart_lcr_word_5 to uart_lcr_word_8;
// `stop_bits` 0 (one) or uart_lcr_two_stop.
int com_open(int port, unsigned speed, int parity, int data_bits, int stop_bits,
             unsigned rx_size, unsigned tx_size);
int com_set_line(int port, unsigned speed, int parity, int data_bits, int stop_bits);
// Puts back the vector, the line (divisor, line control, modem control and
// interrupt enable registers) as com_open found it
// and, when no other port of ours is left on the IRQ, its mask bit as the
// first of them found it. In any order of ports.
int com_close(int port);
int com_put(int port, int ch);
int com_get(int port);
int com_peek(int port);
int com_flush_rx(int port);
int com_flush_tx(int port);
int com_wait_for(int port, int ch);
int com_skip(int port, int n);
// Modem control bits as uart_mcr_*; OUT2 stays on.
int com_set_mcr(int port, int bits);
int com_clear_mcr(int port, int bits);
int com_toggle_mcr(int port, int bits);
com_port* com_block(int port);    // the open port's control block, or null
// A UART answers at the port's address (1-4); the line is left as it was.
bool com_uart_present(int port);
