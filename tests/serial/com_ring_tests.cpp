// The rings: put, get, peek, flush, skip and wait, a full transmit ring and
// a full receive ring, and the per-port operations on a port not open.
#include <functional>

#include "tests/serial/serial_test.h"

namespace {

using ring_test = serial_test;

// The transmitter interrupt is on only while there is something to send: com_put switches it on,
// and the service switches it off once the ring is empty.
TEST_F(ring_test, a_full_transmit_ring_refuses_and_drains_with_the_interrupt_off_after) {
    ASSERT_EQ(open_8n1(1, 19200), 1);
    com_port* p = com_block(1);
    // Interrupts off: nothing drains while the ring fills.
    uint32_t flags = cpu_disable_interrupts();
    // All 64 places can be used; the ring keeps none free to tell full from empty, because it has
    // a count.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(com_put(1, 'a' + i % 26), 0) << i;
    EXPECT_EQ(com_put(1, 'X'), -1);
    EXPECT_EQ(p->tx_count, 64);
    // The interrupt is already enabled in the UART but cannot be served until the flags are
    // restored.
    EXPECT_NE(p->ier & 0x02, 0);
    cpu_restore_flags(flags);

    // Time for 64 frames, with 10 ms to spare.
    run_for_us(64 * uart_frame_us(1) + 10000);
    EXPECT_EQ(p->tx_count, 0);
    EXPECT_EQ(p->ier & 0x02, 0);
    EXPECT_EQ(uart_inspect(1).ier, 0x0D);
    ASSERT_EQ(uart_sent(1).size(), 64u);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(uart_sent(1)[i].value, 'a' + i % 26);
    // Back to back at the programmed speed.
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(uart_sent(1)[i].start_us, uart_sent(1)[i - 1].end_us) << i;

    // The ring has run dry, so this put has to start the transmitter afresh. IER goes from 0D to
    // 0F, with bit 0x02 added.
    sim_io_trace_clear();
    EXPECT_EQ(com_put(1, 'Z'), 0);
    std::vector<std::string> w = writes();
    // An assertion, because the two entries are indexed next; further writes may follow them.
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], "W 3F9 0F");  // the transmitter interrupt switched on again
    EXPECT_EQ(w[1], "W 3F8 5A");  // and at once served
    run_for_us(10000);
    EXPECT_EQ(uart_sent(1).back().value, 'Z');
}

// At 10 bit/s the last byte takes a second to leave the shift register;
// the service waits for it only as long as its patience lasts, then switches
// the interrupt off all the same, and the byte still goes out.
TEST_F(ring_test, the_wait_for_the_last_byte_to_leave_is_bounded) {
    // Divisor 115200 / 10 = 11520, and a frame of 10 bits takes a full second.
    ASSERT_EQ(open_8n1(2, 10), 2);
    com_port* p = com_block(2);
    sim_io_trace_clear();
    ASSERT_EQ(com_put(2, 'S'), 0);
    // Counts reads of COM2's line status register at 2FD, the one the service polls while it
    // waits.
    int lsr_reads = 0;
    for (const sim_io_access& a : sim_io_trace())
        if (!a.write && a.port == 0x2FD) ++lsr_reads;
    // At least one read shows that the service looked; the upper bound shows that it gave up. No
    // time is run between the put and these checks, so the service has already finished.
    EXPECT_GE(lsr_reads, 1);
    EXPECT_LE(lsr_reads, (int)tx_empty_patience);
    EXPECT_EQ(p->ier & 0x02, 0);
    EXPECT_EQ(p->tx_count, 0);
    run_for_us(uart_frame_us(2));
    ASSERT_EQ(uart_sent(2).size(), 1u);
    EXPECT_EQ(uart_sent(2)[0].value, 'S');
}

// 140 bytes go into 128 places. The first 128 are kept and the newest 12, values 128 to 139, are
// lost, so what the program already has waiting is not overwritten.
TEST_F(ring_test, a_full_receive_ring_drops_what_arrives) {
    ASSERT_EQ(com_open(1, 9600, 0, 3, 0, 128, 64), 1);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 140; ++i) bytes.push_back((uint8_t)i);
    uart_receive_paced(1, bytes);
    run_for_us(141 * uart_frame_us(1));
    com_port* p = com_block(1);
    EXPECT_EQ(p->rx_count, 128);
    // A byte must be read even when there is no room for it, since the read is what clears the
    // UART's received-data interrupt.
    EXPECT_EQ(p->last_rx_char, 139);  // read from the UART, not stored
    for (int i = 0; i < 128; ++i) ASSERT_EQ(com_get(1), i);
    EXPECT_EQ(com_get(1), -1);
}

// The result is an int: 0 to 255 for a byte, -1 for an empty ring. Widened from a signed char,
// 0xFF would come back as -1.
TEST_F(ring_test, byte_ff_is_not_the_empty_result) {
    ASSERT_EQ(open_8n1(2, 9600), 2);
    EXPECT_EQ(com_peek(2), -1);
    EXPECT_EQ(com_get(2), -1);
    uart_receive_paced(2, {0xFF, 0x00});
    run_for_us(3 * uart_frame_us(2));
    EXPECT_EQ(com_peek(2), 255);
    // Peeking again gives the same byte, because a peek does not take it out.
    EXPECT_EQ(com_peek(2), 255);
    EXPECT_EQ(com_get(2), 255);
    EXPECT_EQ(com_get(2), 0);
    EXPECT_EQ(com_get(2), -1);
}

// Each round puts 100 bytes through 128 places. The second starts at place 100, so 28 bytes go in
// before the end and 72 from the start. The ring is emptied between rounds and does not fill up.
TEST_F(ring_test, the_receive_ring_wraps) {
    ASSERT_EQ(com_open(1, 19200, 0, 3, 0, 128, 64), 1);
    std::vector<int> got;
    for (int round = 0; round < 5; ++round) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 100; ++i) bytes.push_back((uint8_t)(round * 100 + i));
        uart_receive_paced(1, bytes);
        run_for_us(101 * uart_frame_us(1));
        for (int c; (c = com_get(1)) >= 0;) got.push_back(c);
    }
    ASSERT_EQ(got.size(), 500u);
    // The values run on across the rounds modulo 256: byte 300 is 44.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(got[i], (uint8_t)i) << i;
}

// Bytes waiting, the count asked for, the result expected and what stays in the ring.
struct skip_case {
    int waiting, n, result, left;
};

class skip_test : public serial_test, public ::testing::WithParamInterface<skip_case> {};

// The result is the number really discarded: no more than are waiting, and 0 for a negative count.
TEST_P(skip_test, discards_up_to_n) {
    const skip_case& c = GetParam();
    ASSERT_EQ(open_8n1(1, 9600), 1);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < c.waiting; ++i) bytes.push_back((uint8_t)('a' + i));
    uart_receive_paced(1, bytes);
    run_for_us((c.waiting + 1) * uart_frame_us(1));
    EXPECT_EQ(com_skip(1, c.n), c.result);
    EXPECT_EQ(com_block(1)->rx_count, c.left);
    if (c.left) {
        // The oldest bytes go first: with 5 waiting and 2 skipped, the next one is 'c'.
        EXPECT_EQ(com_get(1), 'a' + c.result);
    }
}

INSTANTIATE_TEST_SUITE_P(counts, skip_test,
                         ::testing::Values(skip_case{3, 10, 3, 0}, skip_case{5, 2, 2, 3},
                                           skip_case{3, 0, 0, 3}, skip_case{3, -4, 0, 3},
                                           skip_case{0, 5, 0, 0}));

// A flush puts both pointers back to the start of the buffer as well as clearing the count.
TEST_F(ring_test, flushes_empty_the_rings) {
    ASSERT_EQ(open_8n1(1, 1200), 1);
    uart_receive_paced(1, {'x', 'y'});
    run_for_us(3 * uart_frame_us(1));
    com_port* p = com_block(1);
    EXPECT_EQ(p->rx_count, 2);
    EXPECT_EQ(com_flush_rx(1), 0);
    EXPECT_EQ(p->rx_count, 0);
    EXPECT_EQ(p->rx_in, p->rx_buf);
    EXPECT_EQ(p->rx_out, p->rx_buf);
    EXPECT_EQ(com_get(1), -1);

    // With interrupts off the three bytes stay in the ring, so the flush has something to discard.
    // When the flags are restored, the service finds an empty ring and nothing goes out on the
    // line.
    uint32_t flags = cpu_disable_interrupts();
    com_put(1, '1');
    com_put(1, '2');
    com_put(1, '3');
    EXPECT_EQ(com_flush_tx(1), 0);
    EXPECT_EQ(p->tx_count, 0);
    EXPECT_EQ(p->tx_in, p->tx_buf);
    EXPECT_EQ(p->tx_out, p->tx_buf);
    cpu_restore_flags(flags);
    run_for_us(5 * uart_frame_us(1));
    EXPECT_TRUE(uart_sent(1).empty());
}

// The bytes before the wanted one are thrown away and it is taken too, so 'c' is next. Only the
// low byte of the argument counts: 0x14B matches 'K', 0x4B.
TEST_F(ring_test, wait_for_takes_bytes_up_to_the_one_wanted) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    uart_receive_paced(1, {'a', 'b', 'O', 'K', 'c'});
    run_for_us(6 * uart_frame_us(1));
    EXPECT_EQ(com_wait_for(1, 0x100 | 'K'), 'K');
    EXPECT_EQ(com_get(1), 'c');
    EXPECT_EQ(com_wait_for(3, 'K'), -1);
}

// Every per-port operation on a port that is not open.
struct closed_case {
    // Printed with the port number when a check fails.
    const char* name;
    std::function<int(int)> call;
};

// The lambdas fill in harmless arguments, so that every operation can be called with just a port
// number.
TEST_F(ring_test, every_operation_refuses_a_port_not_open) {
    const closed_case cases[] = {
        {"set_line", [](int p) { return com_set_line(p, 9600, 0, 3, 0); }},
        {"close", [](int p) { return com_close(p); }},
        {"put", [](int p) { return com_put(p, 'A'); }},
        {"get", [](int p) { return com_get(p); }},
        {"peek", [](int p) { return com_peek(p); }},
        {"flush_rx", [](int p) { return com_flush_rx(p); }},
        {"flush_tx", [](int p) { return com_flush_tx(p); }},
        {"wait_for", [](int p) { return com_wait_for(p, 'A'); }},
        {"skip", [](int p) { return com_skip(p, 3); }},
        {"set_mcr", [](int p) { return com_set_mcr(p, 1); }},
        {"clear_mcr", [](int p) { return com_clear_mcr(p, 1); }},
        {"toggle_mcr", [](int p) { return com_toggle_mcr(p, 1); }},
    };
    ASSERT_EQ(open_8n1(2, 9600), 2);  // an open neighbour stays untouched
    sim_io_trace_clear();
    // 0, 5 and -1 are outside the range, while 1, 3 and 4 are real ports that are closed. The
    // empty trace afterwards shows that no refusal reached the hardware, not even for COM4, which
    // shares IRQ 3 with the open COM2.
    for (const closed_case& c : cases)
        for (int port : {0, 1, 3, 4, 5, -1}) EXPECT_EQ(c.call(port), -1) << c.name << " port " << port;
    EXPECT_EQ(trace(), std::vector<std::string>{});
    EXPECT_EQ(com_block(0), nullptr);
    EXPECT_EQ(com_block(5), nullptr);
    EXPECT_NE(com_block(2), nullptr);
}

}  // namespace
