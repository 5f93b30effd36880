// com_close: the vector, the modem lines and the 8259 mask given back, and
// the closes that are refused.
#include "tests/serial/serial_test.h"

namespace {

using close_test = serial_test;

TEST_F(close_test, gives_everything_back) {
    far_ptr bios_handler = vector_of(0x0B);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    com_set_mcr(2, 0x03);
    sim_io_trace_clear();
    EXPECT_EQ(com_close(2), 0);
    // The line as found at open: IER off, the transmitter empty, the
    // divisor (0) and format (0), the modem lines (all off), IER (0); IRQ 3
    // masked as found.
    std::vector<std::string> expected = {"W 2F9 00", "R 2FD 60", "W 2FB 80", "W 2F8 00", "W 2F9 00",
                                         "W 2FB 00", "W 2FC 00", "W 2F9 00", "R 021 B0", "W 021 B8"};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(vector_of(0x0B), bios_handler);
    EXPECT_EQ(uart_inspect(2).mcr, 0);
    EXPECT_NE(pic_8259_imr() & 0x08, 0);
    EXPECT_EQ(com_block(2), nullptr);
    EXPECT_TRUE(heap_all_free());
}

TEST_F(close_test, of_a_port_not_open_is_refused) {
    EXPECT_EQ(com_close(1), -1);
    EXPECT_EQ(com_close(0), -1);
    EXPECT_EQ(com_close(5), -1);
    ASSERT_EQ(open_8n1(1, 9600), 1);
    EXPECT_EQ(com_close(1), 0);
    EXPECT_EQ(com_close(1), -1);
}

TEST_F(close_test, does_not_wait_for_the_transmit_ring) {
    ASSERT_EQ(open_8n1(2, 1200), 2);
    // Queued together: with the ring ever empty between puts, the service
    // sends each byte and waits for it to leave before the next put.
    uint32_t flags = cpu_disable_interrupts();
    for (char c : std::string("HELLO")) com_put(2, c);
    cpu_restore_flags(flags);
    EXPECT_EQ(com_close(2), 0);
    run_for_us(100000);
    // What the UART already holds (shift and holding register) goes out;
    // what was still in the ring is gone.
    ASSERT_EQ(uart_sent(2).size(), 2u);
    EXPECT_EQ(uart_sent(2)[0].value, 'H');
    EXPECT_EQ(uart_sent(2)[1].value, 'E');
}

struct shared_close_case {
    const char* name;
    int first, second;  // opened in this order
    int closed_first;
    uint8_t vector, irq_bit;
    bool unmasked_before;  // the IRQ's mask bit clear before the first open
};

class close_order_test : public serial_test,
                         public ::testing::WithParamInterface<shared_close_case> {};

// Two ports on one IRQ close in either order: the one left open keeps its
// interrupts, and the last close gives back the vector and the mask bit as
// they were before the first open.
TEST_P(close_order_test, leaves_the_other_port_working_and_gives_everything_back) {
    const shared_close_case& c = GetParam();
    if (c.unmasked_before) port_out(0x21, (uint8_t)(pic_8259_imr() & ~c.irq_bit));
    uint8_t imr_before = pic_8259_imr();
    far_ptr bios_handler = vector_of(c.vector);
    ASSERT_EQ(open_8n1(c.first, 9600), c.first);
    ASSERT_EQ(open_8n1(c.second, 9600), c.second);
    int left = c.closed_first == c.first ? c.second : c.first;

    EXPECT_EQ(com_close(c.closed_first), 0);
    EXPECT_EQ(com_block(c.closed_first), nullptr);
    EXPECT_EQ(pic_8259_imr() & c.irq_bit, 0);
    uart_receive_paced(left, {'k'});
    run_for_us(2 * uart_frame_us(left));
    EXPECT_EQ(com_get(left), 'k');
    EXPECT_EQ(pic_8259_isr(), 0);
    // What reaches the vector now is the port left open.
    EXPECT_EQ(vector_of(c.vector), com_entry_address(left - 1));

    EXPECT_EQ(com_close(left), 0);
    EXPECT_EQ(vector_of(c.vector), bios_handler);
    EXPECT_EQ(pic_8259_imr(), imr_before);
    EXPECT_TRUE(heap_all_free());
}

INSTANTIATE_TEST_SUITE_P(
    pairs, close_order_test,
    ::testing::Values(shared_close_case{"com1_com3_close_3", 1, 3, 3, 0x0C, 0x10, false},
                      shared_close_case{"com1_com3_close_1", 1, 3, 1, 0x0C, 0x10, false},
                      shared_close_case{"com3_com1_close_1", 3, 1, 1, 0x0C, 0x10, false},
                      shared_close_case{"com3_com1_close_3", 3, 1, 3, 0x0C, 0x10, false},
                      shared_close_case{"com2_com4_close_4", 2, 4, 4, 0x0B, 0x08, false},
                      shared_close_case{"com2_com4_close_2", 2, 4, 2, 0x0B, 0x08, false},
                      shared_close_case{"com4_com2_close_2_unmasked", 4, 2, 2, 0x0B, 0x08, true},
                      shared_close_case{"com1_com3_close_1_unmasked", 1, 3, 1, 0x0C, 0x10, true}),
    [](const ::testing::TestParamInfo<shared_close_case>& info) { return std::string(info.param.name); });

TEST_F(close_test, ports_on_different_vectors_close_in_any_order) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    EXPECT_EQ(com_close(1), 0);
    EXPECT_EQ(com_close(2), 0);
}

}  // namespace
