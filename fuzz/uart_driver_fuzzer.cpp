// The UART driver against the 8250 and 8259 models: random line bytes
// (with parity, framing and break conditions), modem-status changes,
// passing time and the program-side calls in any order, with the ring
// invariants checked after every step. Bytes taken from the receive ring
// are always the line's bytes in order (some may be lost to a full ring or
// a flush, none made up), and the bytes on the line are the ones the ring
// accepted, in order. For one first byte in eight the port's neighbour on
// the same IRQ (COM1 and COM3, COM2 and COM4) is open as well and mirrors
// what arrives and what is sent, so that both UARTs want service at once;
// its rings and lines are checked the same way and its sending must drain.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "serial/com_port.h"

namespace {

struct input {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

// Line speeds by a selector byte. A send that finds the ring idle costs the
// simulation one character time of status polls in the service: about
// 17000 at 300 bit/s, 4000 at 1200, 2000 at 2400, 90 at 57600. Picked
// evenly, the two slowest rates took most of the run time; here they come
// up one time in 64 each and 2400 one in 16, which still reaches them
// thousands of times a minute.
unsigned open_speed(uint8_t selector) {
    static const unsigned fast[] = {9600, 19200, 38400, 57600};
    unsigned s = selector % 64u;
    return s == 0 ? 300 : s == 1 ? 1200 : s < 6 ? 2400 : fast[s % 4];
}
// As above, and now and then 0, which com_set_line refuses.
unsigned line_speed(uint8_t selector) { return selector % 16 == 15 ? 0 : open_speed(selector); }

struct line_books {
    std::vector<uint8_t> fed;       // bytes put on the line towards the UART
    size_t fed_matched = 0;         // bytes of fed accounted for by com_get
    std::vector<uint8_t> accepted;  // bytes com_put took
    size_t sent_checked = 0;        // bytes of uart_sent already matched
    size_t accepted_matched = 0;
};

void check_ring(const uint8_t* buf, const uint8_t* end, uint16_t size, int16_t count,
                const uint8_t* in, const uint8_t* out) {
    FUZZ_CHECK(buf != nullptr);
    FUZZ_CHECK(end == buf + size);
    FUZZ_CHECK(count >= 0 && count <= (int16_t)size);
    FUZZ_CHECK(in >= buf && in < end);
    FUZZ_CHECK(out >= buf && out < end);
    FUZZ_CHECK((int)((in - out + size) % size) == count % size);
}

void check_port(int port) {
    com_port* p = com_block(port);
    if (!p) return;
    check_ring(p->rx_buf, p->rx_end, p->rx_size, p->rx_count, p->rx_in, p->rx_out);
    check_ring(p->tx_buf, p->tx_end, p->tx_size, p->tx_count, p->tx_in, p->tx_out);
    // OUT2 stays on while the port is open: without it no interrupt at all.
    FUZZ_CHECK(p->mcr & 0x08);
}

// What the line carried away must be what the ring accepted, in order,
// with gaps only where a flush dropped bytes.
void check_sent(int port, line_books& books) {
    const std::vector<uart_line_byte>& sent = uart_sent(port);
    for (; books.sent_checked < sent.size(); ++books.sent_checked) {
        uint8_t v = sent[books.sent_checked].value;
        while (books.accepted_matched < books.accepted.size() &&
               books.accepted[books.accepted_matched] != v)
            ++books.accepted_matched;
        FUZZ_CHECK(books.accepted_matched < books.accepted.size());
        ++books.accepted_matched;
    }
}

void check_received(int byte, line_books& books) {
    while (books.fed_matched < books.fed.size() && books.fed[books.fed_matched] != byte)
        ++books.fed_matched;
    FUZZ_CHECK(books.fed_matched < books.fed.size());
    ++books.fed_matched;
}

// The neighbour sharing the port's IRQ, and its state in the run.
struct neighbour_port {
    int port = 0;  // 0: not open
    line_books books;
};

void neighbour_receives(neighbour_port& n, uint8_t byte, uint8_t flags) {
    if (!n.port) return;
    uart_receive(n.port, byte, 0, flags);
    n.books.fed.push_back(byte);
}

void neighbour_takes(neighbour_port& n) {
    if (!n.port) return;
    int c = com_get(n.port);
    FUZZ_CHECK(c >= -1 && c <= 255);
    if (c >= 0) check_received(c, n.books);
}

int open_port(int port, input& in) {
    unsigned speed = open_speed(in.byte());
    unsigned rx = 128 + (in.byte() % 4) * 100;
    unsigned tx = 64 + (in.byte() % 4) * 30;
    return com_open(port, speed, 0, 3, 0, rx, tx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim_reset();
    com_init();
    input in = {data, size, 0};
    uint8_t first = in.byte();
    int port = 1 + first % 4;
    neighbour_port neighbour;
    if ((first >> 2 & 7) == 5) {
        neighbour.port = ((port - 1) ^ 2) + 1;
        if (com_open(neighbour.port, 9600, 0, 3, 0, 256, 64) != neighbour.port) return 0;
    }
    if (open_port(port, in) != port) return 0;
    line_books books;
    uint32_t saved_flags = 0;
    bool interrupts_off = false;
    int steps = 0;

    while (in.more() && ++steps < 4000) {
        uint8_t op = in.byte();
        uint8_t arg = in.byte();
        switch (op % 16) {
        case 0:  // a byte arrives now
            uart_receive(port, arg, 0);
            books.fed.push_back(arg);
            neighbour_receives(neighbour, arg, 0);
            break;
        case 1: {  // a burst at line speed
            std::vector<uint8_t> burst;
            for (int i = 0; i < 1 + arg % 32; ++i) burst.push_back((uint8_t)(in.byte() ^ i));
            uart_receive_paced(port, burst);
            books.fed.insert(books.fed.end(), burst.begin(), burst.end());
            if (neighbour.port) {
                uart_receive_paced(neighbour.port, burst);
                neighbour.books.fed.insert(neighbour.books.fed.end(), burst.begin(), burst.end());
            }
            break;
        }
        case 2: {  // a byte with parity, framing or break
            uint8_t flags = (uint8_t)(in.byte() & 0x1C);
            uint8_t value = (flags & 0x10) ? 0 : arg;
            uart_receive(port, value, 0, flags);
            books.fed.push_back(value);
            neighbour_receives(neighbour, value, flags);
            break;
        }
        case 3:
            uart_set_modem_inputs(port, (uint8_t)(arg & 0xF0));
            break;
        case 4:
            sim_advance_us(10 + (uint64_t)arg * 50);
            break;
        case 5:
            if (com_put(port, arg) == 0) books.accepted.push_back(arg);
            if (neighbour.port && com_put(neighbour.port, arg) == 0)
                neighbour.books.accepted.push_back(arg);
            break;
        case 6: {
            int c = com_get(port);
            FUZZ_CHECK(c >= -1 && c <= 255);
            if (c >= 0) check_received(c, books);
            neighbour_takes(neighbour);
            break;
        }
        case 7: {
            int peeked = com_peek(port);
            FUZZ_CHECK(peeked >= -1 && peeked <= 255);
            if (interrupts_off) {
                // Nothing can arrive in between: the next get takes it.
                int got = com_get(port);
                FUZZ_CHECK(got == peeked);
                if (got >= 0) check_received(got, books);
            }
            break;
        }
        case 8:
            FUZZ_CHECK(com_flush_rx(port) == 0);
            // With interrupts on, a byte may come in as soon as they are.
            if (interrupts_off) FUZZ_CHECK(com_block(port)->rx_count == 0);
            break;
        case 9:
            FUZZ_CHECK(com_flush_tx(port) == 0);
            break;
        case 10: {
            int n = arg % 40;
            uint32_t flags = cpu_disable_interrupts();
            int had = com_block(port)->rx_count;
            int taken = com_skip(port, n);
            cpu_restore_flags(flags);
            FUZZ_CHECK(taken == (n < had ? n : had));
            break;
        }
        case 11: {
            int bits = arg & 0x1F;
            int r = arg & 0x40 ? com_set_mcr(port, bits)
                    : arg & 0x80 ? com_clear_mcr(port, bits)
                                 : com_toggle_mcr(port, bits);
            FUZZ_CHECK(r == 0);
            break;
        }
        case 12: {
            static const int parities[] = {0x00, 0x08, 0x18, 0x28, 0x38, 0x10};
            unsigned speed = line_speed(in.byte());
            int parity = parities[in.byte() % 6];
            int r = com_set_line(port, speed, parity, arg >> 4 & 3, arg & 0x40 ? 4 : 0);
            FUZZ_CHECK(r == 0 || r == -1);
            // Programming the line leaves the interrupt flag as it found it
            // (IF is bit 9 of FLAGS).
            uint32_t flags = cpu_disable_interrupts();
            cpu_restore_flags(flags);
            FUZZ_CHECK(((flags & 0x200) == 0) == interrupts_off);
            break;
        }
        case 13:
            if (interrupts_off) {
                cpu_restore_flags(saved_flags);
                interrupts_off = false;
            } else {
                saved_flags = cpu_disable_interrupts();
                interrupts_off = true;
            }
            break;
        case 14: {
            if (interrupts_off) {
                cpu_restore_flags(saved_flags);
                interrupts_off = false;
            }
            FUZZ_CHECK(com_close(port) == 0);
            FUZZ_CHECK(com_block(port) == nullptr);
            // The byte in the shift register and the one in the holding
            // register still go out, and bytes on their way in still arrive:
            // the books carry on into the next opening.
            if (open_port(port, in) != port) return 0;
            break;
        }
        case 15: {
            // A refused request leaves the port as it was.
            int other = 1 + arg % 4;
            if (other != port && other != neighbour.port)
                FUZZ_CHECK(com_get(other) == -1 && com_put(other, 'x') == -1);
            FUZZ_CHECK(com_open(port, 9600, 0, 3, 0, 128, 64) == -1);
            FUZZ_CHECK(com_open(port, 9600, 0, 3, 0, 127, 64) == -1);
            break;
        }
        }
        check_port(port);
        check_sent(port, books);
        if (neighbour.port) {
            check_port(neighbour.port);
            check_sent(neighbour.port, neighbour.books);
        }
    }
    if (interrupts_off) cpu_restore_flags(saved_flags);
    // With interrupts on and time passing, the transmit rings drain.
    auto sending = [&] {
        return com_block(port)->tx_count > 0 ||
               (neighbour.port && com_block(neighbour.port)->tx_count > 0);
    };
    for (int i = 0; i < 1000 && sending(); ++i) sim_advance_us(10000);
    FUZZ_CHECK(!sending());
    check_port(port);
    check_sent(port, books);
    if (neighbour.port) {
        check_port(neighbour.port);
        check_sent(neighbour.port, neighbour.books);
        FUZZ_CHECK(com_close(neighbour.port) == 0);
    }
    FUZZ_CHECK(com_close(port) == 0);
    return 0;
}
