// Random bytes arriving back to back at 115200 bit/s while the program
// drains the receive ring at its own pace: as long as the ring has room,
// no byte is lost and none changes place.
#include <random>

#include "tests/serial/serial_test.h"

namespace {

class stress_test : public serial_test, public ::testing::WithParamInterface<int> {};

TEST_P(stress_test, nothing_lost_or_reordered_at_115200) {
    const int drain_every_us = GetParam();
    ASSERT_EQ(open_8n1(1, 65535), 1);  // divisor 1
    ASSERT_EQ(uart_frame_us(1), 86u);  // 10 bits of 8.68 us
    std::mt19937 random(1234 + drain_every_us);
    std::vector<uint8_t> sent(20000);
    for (uint8_t& b : sent) b = (uint8_t)random();
    uint64_t first = sim_now_us() + 100;
    for (size_t i = 0; i < sent.size(); ++i)
        uart_receive(1, sent[i], first + i * 1000000ull / 11520);

    std::vector<uint8_t> got;
    int most_waiting = 0;
    while (got.size() < sent.size() && sim_now_us() < first + 3000000) {
        run_for_us(drain_every_us);
        if (com_block(1)->rx_count > most_waiting) most_waiting = com_block(1)->rx_count;
        for (int c; (c = com_get(1)) >= 0;) got.push_back((uint8_t)c);
    }
    EXPECT_LT(most_waiting, 1024);
    EXPECT_EQ(com_block(1)->line_errors, 0);
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

// How often the program looks, in microseconds: faster than the bytes come,
// about as fast, and in bursts that leave hundreds waiting.
INSTANTIATE_TEST_SUITE_P(drain_intervals, stress_test, ::testing::Values(20, 90, 5000, 50000));

// The same on three ports at once: COM1 and COM3 sharing IRQ 4, COM2 on
// IRQ 3 nesting inside their service, the streams a few microseconds
// apart, so that an interrupt finds more than one UART with a byte.
class three_port_stress_test : public serial_test, public ::testing::WithParamInterface<int> {};

TEST_P(three_port_stress_test, nothing_lost_or_reordered_on_any_port) {
    const int drain_every_us = GetParam();
    const int ports[3] = {1, 3, 2};
    std::vector<uint8_t> sent[3], got[3];
    std::mt19937 random(99 + drain_every_us);
    uint64_t first = sim_now_us() + 1000;
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(open_8n1(ports[k], 65535), ports[k]);
        sent[k].resize(5000);
        for (uint8_t& b : sent[k]) b = (uint8_t)random();
        for (size_t i = 0; i < sent[k].size(); ++i)
            uart_receive(ports[k], sent[k][i], first + k * 3 + i * 1000000ull / 11520);
    }
    auto all_in = [&] {
        for (int k = 0; k < 3; ++k)
            if (got[k].size() < sent[k].size()) return false;
        return true;
    };
    while (!all_in() && sim_now_us() < first + 1500000) {
        run_for_us(drain_every_us);
        for (int k = 0; k < 3; ++k)
            for (int c; (c = com_get(ports[k])) >= 0;) got[k].push_back((uint8_t)c);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(com_block(ports[k])->line_errors, 0) << "COM" << ports[k];
        EXPECT_EQ(got[k].size(), sent[k].size()) << "COM" << ports[k];
        EXPECT_TRUE(got[k] == sent[k]) << "COM" << ports[k];
    }
    EXPECT_EQ(pic_8259_isr(), 0);
}

INSTANTIATE_TEST_SUITE_P(drain_intervals, three_port_stress_test, ::testing::Values(20, 90, 5000));

}  // namespace
