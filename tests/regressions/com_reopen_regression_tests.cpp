// COM4 closed while its last bytes were still going out and opened again
// at once, several times at changing speeds (the sequence the UART driver
// fuzzer found). On one reopening the THR-empty interrupt, coming as the
// holding register emptied, fell between the line being programmed and
// com_open's clearing IIR read, which swallowed it: the driver went on
// believing its transmitter interrupt was on, com_put never raised it
// again, and nothing put after that reopening was ever sent.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "serial/com_port.h"

namespace {

struct opening {
    unsigned speed, rx_size, tx_size;
    std::vector<int> put;  // right after the opening; -1: modem inputs all up instead
};

const int port = 4;

void put_all(const std::vector<int>& bytes) {
    for (int b : bytes) {
        if (b < 0)
            uart_set_modem_inputs(port, 0xF0);
        else
            ASSERT_EQ(com_put(port, b), 0);
    }
}

void reopen(const opening& o) {
    ASSERT_EQ(com_close(port), 0);
    ASSERT_EQ(com_open(port, o.speed, 0, 3, 0, o.rx_size, o.tx_size), port);
    put_all(o.put);
}

TEST(reopen_while_sending, sends_what_is_put_after_each_reopening) {
    sim_reset();
    com_init();
    ASSERT_EQ(com_open(port, 57600, 0, 3, 0, 128, 64), port);
    ASSERT_EQ(com_set_line(port, 19200, 0x28, 0, 0), 0);
    // Two bytes put with interrupts off: their transmitter interrupt is
    // served only when interrupts come back on, just before the close.
    uint32_t flags = cpu_disable_interrupts();
    put_all({0xF5, 0x00});
    cpu_restore_flags(flags);
    reopen({38400, 428, 94, {}});
    sim_advance_us(60);
    uart_receive_paced(port, {0xF5});
    const opening later[] = {
        {19200, 328, 94, {0xF5, 0x5F, -1, 0xF5, 0xF5, 0x00}},
        {300, 128, 124, {0x00, 0xF5, 0x00, 0x00}},
        {19200, 228, 94, {'X'}},
    };
    for (const opening& o : later) reopen(o);
    sim_advance_us(10 * uart_frame_us(port));
    EXPECT_EQ(com_block(port)->tx_count, 0);
    const std::vector<uart_line_byte>& sent = uart_sent(port);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().value, 'X');
    EXPECT_EQ(com_close(port), 0);
}

}  // namespace
