// The 8250/16450 model where the driver relies on it: the divisor latch,
// the interrupt identification and what clears each source, the
// transmitter in virtual time, OUT2.
#include "tests/serial/serial_test.h"

namespace {

enum : uint16_t { com1 = 0x3F8 };

class uart_test : public serial_test {
protected:
    static void program(uint16_t divisor, uint8_t lcr, uint8_t ier, uint8_t mcr) {
        port_out(com1 + 3, 0x80);
        port_out(com1 + 0, (uint8_t)divisor);
        port_out(com1 + 1, (uint8_t)(divisor >> 8));
        port_out(com1 + 3, lcr);
        port_out(com1 + 4, mcr);
        port_out(com1 + 1, ier);
    }
};

TEST_F(uart_test, dlab_switches_offsets_0_and_1_to_the_divisor_latch) {
    port_out(com1 + 1, 0x05);
    port_out(com1 + 3, 0x83);
    port_out(com1 + 0, 0x34);
    port_out(com1 + 1, 0x12);
    EXPECT_EQ(port_in(com1 + 0), 0x34);
    EXPECT_EQ(port_in(com1 + 1), 0x12);
    port_out(com1 + 3, 0x03);
    EXPECT_EQ(port_in(com1 + 1), 0x05);
    EXPECT_EQ(uart_inspect(1).dll, 0x34);
    EXPECT_EQ(uart_inspect(1).dlm, 0x12);
}

TEST_F(uart_test, identification_follows_the_priority_and_each_source_clears_its_own_way) {
    program(12, 0x03, 0x00, 0x08);
    uart_receive(1, 'x', 0, 0x08);  // with a framing error
    uart_set_modem_inputs(1, 0x10);  // CTS comes up
    run_for_us(100);
    port_out(com1 + 1, 0x0F);
    EXPECT_EQ(port_in(com1 + 2), 0x06);  // line status first
    EXPECT_EQ(port_in(com1 + 5) & 0x09, 0x09);  // reading LSR clears it
    EXPECT_EQ(port_in(com1 + 2), 0x04);  // received data
    EXPECT_EQ(port_in(com1 + 0), 'x');
    EXPECT_EQ(port_in(com1 + 2), 0x02);  // transmitter empty: this read clears it
    EXPECT_EQ(port_in(com1 + 2), 0x00);  // modem status
    EXPECT_EQ(port_in(com1 + 6), 0x11);  // CTS and delta CTS
    EXPECT_EQ(port_in(com1 + 2), 0x01);
    EXPECT_EQ(port_in(com1 + 6), 0x10);  // the delta went with the read
}

TEST_F(uart_test, writing_thr_clears_the_transmitter_interrupt) {
    program(1, 0x03, 0x02, 0x08);
    EXPECT_EQ(port_in(com1 + 2), 0x02);
    port_out(com1 + 1, 0x02);  // enabling again with THR empty raises it again
    port_out(com1 + 0, 'a');   // the idle shift register takes it: THR empty again
    port_out(com1 + 0, 'b');   // now THR holds it
    EXPECT_EQ(port_in(com1 + 2), 0x01);
    run_for_us(2 * uart_frame_us(1));
    EXPECT_EQ(port_in(com1 + 2), 0x02);  // 'b' moved on to the shift register
}

TEST_F(uart_test, transmitter_bits_follow_the_bytes_out_in_virtual_time) {
    program(12, 0x03, 0x00, 0x00);  // 9600, 8N1: 10 bits of 104 us
    ASSERT_EQ(uart_frame_us(1), 1041u);
    EXPECT_EQ(port_in(com1 + 5), 0x60);
    uint64_t t0 = sim_now_us();
    port_out(com1 + 0, 'B');
    EXPECT_EQ(port_in(com1 + 5), 0x20);  // in the shift register
    port_out(com1 + 0, '\r');
    EXPECT_EQ(port_in(com1 + 5), 0x00);  // and one waiting in THR
    while (port_in(com1 + 5) == 0x00) {
    }
    EXPECT_EQ(port_in(com1 + 5), 0x20);
    while (!(port_in(com1 + 5) & 0x40)) {
    }
    ASSERT_EQ(uart_sent(1).size(), 2u);
    EXPECT_EQ(uart_sent(1)[0].value, 'B');
    EXPECT_EQ(uart_sent(1)[1].value, '\r');
    EXPECT_LE(uart_sent(1)[0].start_us - t0, 2u);
    EXPECT_EQ(uart_sent(1)[0].end_us - uart_sent(1)[0].start_us, 1041u);
    EXPECT_EQ(uart_sent(1)[1].start_us, uart_sent(1)[0].end_us);
}

struct frame_case {
    uint16_t divisor;
    uint8_t lcr;
    uint64_t us;
};

class frame_test : public uart_test, public ::testing::WithParamInterface<frame_case> {};

TEST_P(frame_test, lasts_start_data_parity_and_stop_bits) {
    program(GetParam().divisor, GetParam().lcr, 0, 0);
    EXPECT_EQ(uart_frame_us(1), GetParam().us);
}

INSTANTIATE_TEST_SUITE_P(formats, frame_test,
                         ::testing::Values(frame_case{96, 0x03, 8333},   // 1200 8N1
                                           frame_case{12, 0x07, 1145},   // 9600 8N2
                                           frame_case{12, 0x1B, 1145},   // 9600 8E1
                                           frame_case{12, 0x00, 729},    // 9600 5N1
                                           frame_case{12, 0x04, 781},    // 5 bits, 1.5 stop
                                           frame_case{1, 0x03, 86}));

TEST_F(uart_test, a_second_byte_unread_is_an_overrun) {
    program(12, 0x03, 0x00, 0x00);
    uart_receive_paced(1, {'1', '2'});
    run_for_us(3 * uart_frame_us(1));
    EXPECT_EQ(port_in(com1 + 5) & 0x03, 0x03);
    EXPECT_EQ(port_in(com1 + 0), '2');
    EXPECT_EQ(port_in(com1 + 5) & 0x03, 0x00);
}

TEST_F(uart_test, out2_connects_the_interrupt_output_to_irq_4) {
    program(12, 0x03, 0x02, 0x00);
    EXPECT_TRUE(uart_inspect(1).interrupt_output);
    EXPECT_EQ(pic_8259_irr() & 0x10, 0);
    port_out(com1 + 4, 0x08);
    EXPECT_NE(pic_8259_irr() & 0x10, 0);
    port_out(com1 + 4, 0x00);
    EXPECT_EQ(pic_8259_irr() & 0x10, 0);
}

TEST_F(uart_test, sink_gets_each_byte_when_it_is_out) {
    std::vector<std::pair<uint8_t, uint64_t>> seen;
    uart_set_sink(2, [&](uint8_t b) { seen.push_back({b, sim_now_us()}); });
    port_out(0x2F8 + 3, 0x80);
    port_out(0x2F8 + 0, 12);
    port_out(0x2F8 + 3, 0x03);
    port_out(0x2F8 + 0, 'Q');
    run_for_us(2000);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 'Q');
    EXPECT_GE(seen[0].second, uart_sent(2)[0].end_us);
}

}  // namespace
