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
    std::vector<std::string> expected = {"W 2FC 00", "W 021 B8"};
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

struct shared_pair {
    int first, second;
    uint8_t vector;
};

class close_order_test : public serial_test, public ::testing::WithParamInterface<shared_pair> {};

TEST_P(close_order_test, out_of_order_is_refused_and_changes_nothing) {
    const shared_pair& c = GetParam();
    far_ptr bios_handler = vector_of(c.vector);
    ASSERT_EQ(open_8n1(c.first, 9600), c.first);
    ASSERT_EQ(open_8n1(c.second, 9600), c.second);
    com_port* first = com_block(c.first);
    uint8_t imr = pic_8259_imr();
    sim_io_trace_clear();

    EXPECT_EQ(com_close(c.first), -1);
    EXPECT_EQ(com_block(c.first), first);
    EXPECT_EQ(vector_of(c.vector), com_entry_address(c.second - 1));
    EXPECT_EQ(pic_8259_imr(), imr);
    EXPECT_EQ(trace(), std::vector<std::string>{});

    // In reverse order both closes work and the chain unwinds.
    EXPECT_EQ(com_close(c.second), 0);
    EXPECT_EQ(vector_of(c.vector), com_entry_address(c.first - 1));
    EXPECT_EQ(com_close(c.first), 0);
    EXPECT_EQ(vector_of(c.vector), bios_handler);
    EXPECT_TRUE(heap_all_free());
}

INSTANTIATE_TEST_SUITE_P(pairs, close_order_test,
                         ::testing::Values(shared_pair{1, 3, 0x0C}, shared_pair{2, 4, 0x0B},
                                           shared_pair{3, 1, 0x0C}));

TEST_F(close_test, ports_on_different_vectors_close_in_any_order) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    EXPECT_EQ(com_close(1), 0);
    EXPECT_EQ(com_close(2), 0);
}

}  // namespace
