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

}  // namespace
