// The four serial ports of the simulated PC: 8250/16450 UARTs at 0x3F8
// (COM1, IRQ 4), 0x2F8 (COM2, IRQ 3), 0x3E8 (COM3, IRQ 4) and 0x2E8 (COM4,
// IRQ 3), fed by the 1.8432 MHz clock (divisor 1 = 115200 bit/s), with
// OUT2 gating each UART's interrupt output onto its IRQ line of the 8259.
//
// Each port's line side is a byte stream in virtual time: what the UART
// shifted out, and what a test or the host feeds in.
#pragma once
#include <stdint.h>

#include <functional>
#include <vector>

// The four UARTs after power-on and BIOS start-up, claiming their ports
// and driving their IRQ lines of the 8259 (reset before them). The
// machine's reset then sets the tick hook to serial_chips_tick.
void uart_8250_reset();

// Advances the UARTs to the current virtual time event by event and lets
// the 8259 deliver each interrupt as it arises, nested inside a handler
// that runs with interrupts enabled when its priority is higher. The tick
// hook; a test that needs a hook of its own calls this from it.
void serial_chips_tick();

struct uart_line_byte {
    uint8_t value;
    uint64_t start_us;  // start bit on the line
    uint64_t end_us;    // stop bit done
};

// port 1..4
const std::vector<uart_line_byte>& uart_sent(int port);
void uart_clear_sent(int port);

// A byte arrives at the receiver (its stop bit ends) at the given virtual
// time; times in the past mean now. Flags add line-status conditions
// (platform/uart_registers.h): uart_lsr_parity 0x04, uart_lsr_framing
// 0x08, uart_lsr_break 0x10 (a break arrives as the byte 0).
void uart_receive(int port, uint8_t byte, uint64_t at_us, uint8_t error_flags = 0);
// Bytes back to back at the programmed line speed, the first arriving one
// frame after the later of now and the last byte already queued.
void uart_receive_paced(int port, const std::vector<uint8_t>& bytes);
int uart_receive_queued(int port);   // bytes not yet at the receiver

// The modem's outputs as the UART sees them: MSR bits uart_msr_cts 0x10,
// uart_msr_dsr 0x20, uart_msr_ri 0x40, uart_msr_dcd 0x80. Changes set the
// MSR delta bits.
void uart_set_modem_inputs(int port, uint8_t msr_bits);

// Host attachment: each byte is handed to sink when its stop bit is done;
// source, when set, is asked (at most once per millisecond of virtual time,
// and only while the receiver has nothing queued) for the next byte from
// the line, -1 for none, and that byte is received paced.
void uart_set_sink(int port, std::function<void(uint8_t)> sink);
void uart_set_source(int port, std::function<int()> source);
// What serial_line_call and serial_line_lost (platform/pc.h) answer for the
// port: null without a hook, as on DOS.
void uart_set_line_hooks(int port, std::function<const char*()> call, std::function<const char*()> lost);

// What answers at a port's addresses: a 16450 (after a reset), an 8250,
// which has no scratch register (offset 7 reads 0xFF, writes vanish), or
// no UART at all (every register reads 0xFF and takes no writes, as the
// ISA bus does where no card decodes the address).
enum uart_model { uart_16450, uart_8250_no_scratch, uart_missing };
void uart_set_model(int port, uart_model model);

// Registers as they stand, read without the side effects of a real read.
struct uart_registers {
    uint8_t ier, iir, lcr, mcr, lsr, msr, dll, dlm, rbr;
    bool interrupt_output;  // INTRPT before the OUT2 gate
};
uart_registers uart_inspect(int port);
uint64_t uart_frame_us(int port);    // one character at the programmed format
