// The line settings a UART holds before our driver takes it: what the
// communications program that shelled to DOS set up, and needs back.
#pragma once
#include <stdint.h>

enum : uint16_t {
    // LSR reads spent at most waiting for the last byte to leave the shift
    // register: on an ISA bus, where a read takes about a microsecond,
    // longer than a character takes at 300 bit/s.
    tx_empty_patience = 0xFFFF,
};

struct com_line_state {
    uint16_t divisor;
    uint8_t lcr;   // data bits, parity, stop bits (DLAB and break as found)
    uint8_t ier;
    uint8_t mcr;
};

// Both with interrupts disabled for their duration: the divisor latch
// shares its addresses with the data and interrupt-enable registers, so
// nothing may reach the UART while DLAB is set.
void save_line_state(uint16_t base, com_line_state* state);
// IER off first, so that the divisor and format change under no interrupt;
// the bytes the UART holds sent; then divisor, line control and modem
// control; IER last.
void restore_line_state(uint16_t base, const com_line_state* state);

// A UART answers at base: its line control register reads back two
// values written to it (with DLAB and break clear) and is then put back.
// Where no card decodes the addresses every read gives 0xFF. Neither
// loopback nor the modem lines are touched, and the scratch register, which
// an 8250 does not have, is not used.
bool uart_answers(uint16_t base);
