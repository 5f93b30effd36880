// 8250/16450 model: each register's read and write as the datasheet
// gives them, and the discrete-event clock that moves bytes in and out at
// the programmed speed in virtual time.
#include "platform/sim/uart_8250.h"

#include <deque>

#include "platform/uart_registers.h"

#include "platform/sim/io_trace.h"
#include "platform/sim/pic_8259.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/virtual_time.h"
#include "platform/pc.h"

namespace {

enum {
    // What one program-side I/O access costs in virtual time.
    access_us = 2,
    source_poll_us = 1000,
};

struct arrival {
    uint64_t at_us;
    uint8_t byte;
    uint8_t flags;
};

struct uart {
    uint16_t base;
    int irq;
    uint8_t rbr, ier, lcr, mcr, lsr, msr, dll, dlm, scr;
    bool thre_pending;  // the THR-empty interrupt, until IIR read or THR write
    bool thr_full;
    uint8_t thr;
    bool shifting;
    uint8_t tsr;
    uint64_t tsr_start_us, tsr_done_us;
    std::deque<arrival> incoming;
    uint64_t last_arrival_us;
    std::vector<uart_line_byte> sent;
    std::function<void(uint8_t)> sink;
    std::function<int()> source;
    std::function<const char*()> line_call, line_lost;
    uint64_t next_poll_us;
    uart_model model;
};

const uint16_t bases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
const int irqs[4] = {4, 3, 4, 3};

uart ports[4];
uint64_t chip_clock;
bool in_tick;

uart& port_of(int port) { return ports[(port - 1) & 3]; }

uint32_t divisor(const uart& u) {
    uint32_t d = (uint32_t)u.dlm << 8 | u.dll;
    return d ? d : 65536;
}

uint64_t frame_us(const uart& u) {
    int data = 5 + (u.lcr & uart_lcr_word_bits);
    int half_bits = 2 * (1 + data + ((u.lcr & uart_lcr_parity) ? 1 : 0));
    half_bits += (u.lcr & uart_lcr_two_stop) ? (data == 5 ? 3 : 4) : 2;
    // bit time = divisor / 115200 s
    return (uint64_t)half_bits * divisor(u) * 1000000u / (2u * 115200u);
}

// The LSR as a read finds it: the latched bits, and whether the holding
// and the shift register are empty.
uint8_t line_status(const uart& u) {
    return (uint8_t)(u.lsr | (u.thr_full ? 0 : uart_lsr_thr_empty) |
                     (!u.thr_full && !u.shifting ? uart_lsr_tx_empty : 0));
}

bool interrupt_output(const uart& u) {
    return ((u.ier & uart_ier_line_status) && (u.lsr & uart_lsr_errors)) ||
           ((u.ier & uart_ier_received) && (u.lsr & uart_lsr_data_ready)) ||
           ((u.ier & uart_ier_thr_empty) && u.thre_pending) ||
           ((u.ier & uart_ier_modem_status) && (u.msr & uart_msr_deltas));
}

uint8_t identification(const uart& u) {
    if ((u.ier & uart_ier_line_status) && (u.lsr & uart_lsr_errors)) return uart_iir_line_status;
    if ((u.ier & uart_ier_received) && (u.lsr & uart_lsr_data_ready)) return uart_iir_received;
    if ((u.ier & uart_ier_thr_empty) && u.thre_pending) return uart_iir_thr_empty;
    if ((u.ier & uart_ier_modem_status) && (u.msr & uart_msr_deltas)) return uart_iir_modem_status;
    return uart_iir_none;
}

// The IRQ lines are wired-OR: COM1 and COM3 both drive IRQ 4.
void update_lines() {
    bool level[8] = {};
    for (uart& u : ports)
        if (interrupt_output(u) && (u.mcr & uart_mcr_out2)) level[u.irq] = true;
    pic_8259_set_line(3, level[3]);
    pic_8259_set_line(4, level[4]);
}

void start_shifting(uart& u, uint8_t byte, uint64_t at) {
    u.shifting = true;
    u.tsr = byte;
    u.tsr_start_us = at;
    u.tsr_done_us = at + frame_us(u);
}

// The earliest pending event of one UART, if any.
bool next_event(const uart& u, uint64_t* at) {
    bool any = false;
    if (u.shifting) *at = u.tsr_done_us, any = true;
    if (!u.incoming.empty() && (!any || u.incoming.front().at_us < *at))
        *at = u.incoming.front().at_us, any = true;
    return any;
}

void run_event(uart& u, uint64_t at) {
    if (u.shifting && u.tsr_done_us == at) {
        u.sent.push_back({u.tsr, u.tsr_start_us, u.tsr_done_us});
        u.shifting = false;
        if (u.sink) u.sink(u.tsr);
        if (u.thr_full) {
            u.thr_full = false;
            u.thre_pending = true;
            start_shifting(u, u.thr, at);
        }
    }
    while (!u.incoming.empty() && u.incoming.front().at_us == at) {
        arrival a = u.incoming.front();
        u.incoming.pop_front();
        if (u.lsr & uart_lsr_data_ready) u.lsr |= uart_lsr_overrun;  // the 16450 keeps the newer byte
        u.rbr = a.byte;
        u.lsr |= uart_lsr_data_ready | (a.flags & uart_lsr_errors);
    }
}

// Earliest event of all UARTs not later than limit; runs it. False when none.
bool run_next_event(uint64_t limit) {
    uart* first = nullptr;
    uint64_t first_at = 0;
    for (uart& u : ports) {
        uint64_t at;
        if (next_event(u, &at) && at <= limit && (!first || at < first_at)) first = &u, first_at = at;
    }
    if (!first) return false;
    if (first_at > chip_clock) chip_clock = first_at;
    run_event(*first, first_at);
    update_lines();
    return true;
}

void poll_sources() {
    for (int i = 0; i < 4; ++i) {
        uart& u = ports[i];
        if (!u.source || !u.incoming.empty() || chip_clock < u.next_poll_us) continue;
        u.next_poll_us = chip_clock + source_poll_us;
        int byte = u.source();
        if (byte >= 0) uart_receive_paced(i + 1, {(uint8_t)byte});
    }
}

// Time of an access by the program. Inside the tick (an interrupt handler
// the 8259 started) the handler's own clock runs from the event that
// raised the interrupt; elsewhere the chips are at the present.
void catch_up() {
    uint64_t now = sim_now_us();
    if (in_tick)
        chip_clock = chip_clock + access_us < now ? chip_clock + access_us : now;
    else if (chip_clock < now)
        chip_clock = now;
    while (run_next_event(chip_clock)) {
    }
}

uint8_t read_register(uart& u, int offset) {
    bool dlab = (u.lcr & uart_lcr_dlab) != 0;
    uint8_t value = 0xFF;
    switch (offset) {
    case uart_reg_rbr:
        if (dlab) return u.dll;
        u.lsr &= (uint8_t)~uart_lsr_data_ready;
        return u.rbr;
    case uart_reg_ier:
        return dlab ? u.dlm : u.ier;
    case uart_reg_iir:
        value = identification(u);
        // Reading IIR while it names THR empty clears that interrupt.
        if (value == uart_iir_thr_empty) u.thre_pending = false;
        return value;
    case uart_reg_lcr:
        return u.lcr;
    case uart_reg_mcr:
        return u.mcr;
    case uart_reg_lsr:
        value = line_status(u);
        u.lsr &= (uint8_t)~uart_lsr_errors;
        return value;
    case uart_reg_msr:
        value = u.msr;
        u.msr &= (uint8_t)~uart_msr_deltas;
        return value;
    case uart_reg_scr:
        return u.scr;
    }
    return value;
}

void write_register(uart& u, int offset, uint8_t value) {
    bool dlab = (u.lcr & uart_lcr_dlab) != 0;
    switch (offset) {
    case uart_reg_thr:
        if (dlab) {
            u.dll = value;
            return;
        }
        u.thre_pending = false;
        if (!u.shifting) {
            // An idle shift register takes the byte at once: THR is empty
            // again and says so.
            start_shifting(u, value, chip_clock);
            u.thre_pending = true;
        } else {
            u.thr = value;
            u.thr_full = true;
        }
        return;
    case uart_reg_ier:
        if (dlab) {
            u.dlm = value;
            return;
        }
        u.ier = value & uart_ier_all;
        // Enabling the THR-empty interrupt with THR empty raises it.
        u.thre_pending = (u.ier & uart_ier_thr_empty) && !u.thr_full;
        return;
    case uart_reg_lcr:
        u.lcr = value;
        return;
    case uart_reg_mcr:
        u.mcr = value & uart_mcr_bits;
        return;
    case uart_reg_scr:
        u.scr = value;
        return;
    }
}

// A handler the tick started runs with interrupts enabled for most of its
// work: the CPU then takes a request of higher priority than the one in
// service (the 8259 decides which) at the next instruction, which in the
// model is the handler's next access to a UART. It runs to its end on top
// of the handler, as a nested interrupt does.
void take_nested_interrupts() {
    if (!in_tick) return;
    while (sim_interrupts_enabled() && pic_8259_deliver()) {
    }
}

uint8_t port_read(uint16_t port) {
    catch_up();
    take_nested_interrupts();
    for (uart& u : ports)
        if (port >= u.base && port < u.base + uart_register_count) {
            // Nothing drives the data bus: the ISA bus reads all ones. An
            // 8250 has no register at offset 7.
            bool floating = u.model == uart_missing || (u.model == uart_8250_no_scratch && port - u.base == uart_reg_scr);
            uint8_t value = floating ? 0xFF : read_register(u, port - u.base);
            update_lines();
            sim_io_trace_record(false, port, value);
            return value;
        }
    return 0xFF;
}

void port_write(uint16_t port, uint8_t value) {
    catch_up();
    take_nested_interrupts();
    sim_io_trace_record(true, port, value);
    for (uart& u : ports)
        if (port >= u.base && port < u.base + uart_register_count) {
            if (u.model == uart_missing) return;
            write_register(u, port - u.base, value);
            update_lines();
            return;
        }
}

}  // namespace

void serial_chips_tick() {
    if (in_tick) return;
    in_tick = true;
    uint64_t target = sim_now_us();
    // Each delivered interrupt starts before the next event happens, as
    // on a machine fast enough for its line speed; the events that fall
    // due while its handler runs happen at the handler's accesses, and a
    // request of higher priority among them nests inside it.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (pic_8259_deliver()) continue;
        if (!run_next_event(target)) break;
    }
    if (chip_clock < target) chip_clock = target;
    poll_sources();
    in_tick = false;
}

void uart_8250_reset() {
    chip_clock = sim_now_us();
    in_tick = false;
    for (int i = 0; i < 4; ++i) {
        uart& u = ports[i];
        u = uart{};
        u.base = bases[i];
        u.irq = irqs[i];
        sim_attach_ports(u.base, (uint16_t)(u.base + uart_register_count - 1), {port_read, port_write});
    }
    update_lines();
}

const std::vector<uart_line_byte>& uart_sent(int port) { return port_of(port).sent; }

void uart_clear_sent(int port) { port_of(port).sent.clear(); }

void uart_set_model(int port, uart_model model) { port_of(port).model = model; }

void uart_receive(int port, uint8_t byte, uint64_t at_us, uint8_t error_flags) {
    uart& u = port_of(port);
    if (at_us < chip_clock) at_us = chip_clock;
    if (error_flags & uart_lsr_break) byte = 0;
    // Arrivals stay in time order: one receiver, one byte at a time.
    if (!u.incoming.empty() && at_us < u.incoming.back().at_us) at_us = u.incoming.back().at_us;
    u.incoming.push_back({at_us, byte, error_flags});
    if (at_us > u.last_arrival_us) u.last_arrival_us = at_us;
}

void uart_receive_paced(int port, const std::vector<uint8_t>& bytes) {
    uart& u = port_of(port);
    uint64_t at = u.last_arrival_us > chip_clock ? u.last_arrival_us : chip_clock;
    for (uint8_t b : bytes) {
        at += frame_us(u);
        uart_receive(port, b, at);
    }
}

int uart_receive_queued(int port) { return (int)port_of(port).incoming.size(); }

void uart_set_modem_inputs(int port, uint8_t msr_bits) {
    uart& u = port_of(port);
    uint8_t old = u.msr & uart_msr_inputs, now = msr_bits & uart_msr_inputs;
    uint8_t changed = old ^ now;
    uint8_t deltas = 0;
    if (changed & uart_msr_cts) deltas |= uart_msr_delta_cts;
    if (changed & uart_msr_dsr) deltas |= uart_msr_delta_dsr;
    if ((old & uart_msr_ri) && !(now & uart_msr_ri)) deltas |= uart_msr_trailing_ri;
    if (changed & uart_msr_dcd) deltas |= uart_msr_delta_dcd;
    u.msr = (uint8_t)(now | (u.msr & uart_msr_deltas) | deltas);
    update_lines();
}

void uart_set_sink(int port, std::function<void(uint8_t)> sink) { port_of(port).sink = std::move(sink); }

void uart_set_source(int port, std::function<int()> source) {
    port_of(port).source = std::move(source);
}

uart_registers uart_inspect(int port) {
    const uart& u = port_of(port);
    uart_registers r;
    r.ier = u.ier;
    r.iir = identification(u);
    r.lcr = u.lcr;
    r.mcr = u.mcr;
    r.lsr = line_status(u);
    r.msr = u.msr;
    r.dll = u.dll;
    r.dlm = u.dlm;
    r.rbr = u.rbr;
    r.interrupt_output = interrupt_output(u);
    return r;
}

uint64_t uart_frame_us(int port) { return frame_us(port_of(port)); }

void uart_set_line_hooks(int port, std::function<const char*()> call, std::function<const char*()> lost) {
    uart& u = port_of(port);
    u.line_call = std::move(call);
    u.line_lost = std::move(lost);
}

const char* serial_line_call(int port) {
    sim::program_call();
    if (port < 1 || port > 4 || !port_of(port).line_call) return nullptr;
    auto call = port_of(port).line_call;
    return call();
}

const char* serial_line_lost(int port) {
    sim::program_call();
    if (port < 1 || port > 4 || !port_of(port).line_lost) return nullptr;
    auto lost = port_of(port).line_lost;
    return lost();
}
