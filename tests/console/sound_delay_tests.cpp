// delay_ms against virtual time, and the speaker's port writes.
#include <stdexcept>

#include "platform/speaker_tone.h"
#include "tests/console/console_fixture.h"

namespace {

// Measures delay_ms on the simulated clock, then checks the speaker through its port writes and
// through the simulator's list of tones. The delay tests fill delays_to_run, start delay_program
// with sim_run and compare the virtual time before and after. The port tests put a recording
// device in place of the ports, so the exact bytes and their order count. The last tests use the
// simulator's own speaker and look at divisors and at start and end times.
const uint64_t tick_us = 54925;

struct delay_case {
    std::vector<unsigned> delays;  // run one after another
    uint64_t total_ms;
};

const delay_case delay_cases[] = {
    {{0}, 0},       {{55}, 55},    {{100}, 100},  {{1000}, 1000},
    {{5000}, 5000}, {std::vector<unsigned>(100, 10), 1000}, {{30, 30, 30, 30}, 120},
};

// Filled before sim_run, because delay_program is a plain function that gets nothing but argc and
// argv.
std::vector<unsigned> delays_to_run;
int delay_program(int, char**) {
    for (unsigned d : delays_to_run) delay_ms(d);
    return 0;
}

class delay_cases_test : public console_fixture, public ::testing::WithParamInterface<delay_case> {};

TEST_P(delay_cases_test, lasts_about_the_time_asked) {
    const delay_case& c = GetParam();
    delays_to_run = c.delays;
    // A busy wait that does not end would hang: bound it.
    sim_set_tick_hook([] {
        // The exception is the way out of a wait loop that never returns. The limit is 60 s on the
        // simulated clock itself, not counted from the start of the delay.
        if (sim_now_us() > 60000000) throw std::runtime_error("delay did not end");
    });
    uint64_t start = sim_now_us();
    EXPECT_EQ(sim_run(delay_program, {"T"}), 0);
    int64_t elapsed = (int64_t)(sim_now_us() - start);
    // Never short; long only by what the calls around the waits cost.
    EXPECT_GE(elapsed, (int64_t)c.total_ms * 1000);
    // The allowance is 1 ms plus 100 us per delay. A hundred delays of 10 ms may take at most 1011
    // ms, so rounding each one up to a whole tick of about 55 ms would fail.
    EXPECT_LE(elapsed, (int64_t)c.total_ms * 1000 + 1000 + (int64_t)c.delays.size() * 100);
}

INSTANTIATE_TEST_SUITE_P(delays, delay_cases_test, ::testing::ValuesIn(delay_cases));

TEST_F(console_fixture, delay_over_midnight_ends) {
    // One second before midnight, so the 3 s delay spans the moment when the BIOS tick count goes
    // back to 0.
    sim_set_datetime(1989, 7, 1, 23, 59, 59);
    delays_to_run = {3000};
    sim_set_tick_hook([] {
        if (sim_now_us() > 60000000) throw std::runtime_error("delay did not end");
    });
    uint64_t start = sim_now_us();
    EXPECT_EQ(sim_run(delay_program, {"T"}), 0);
    EXPECT_NEAR((double)(sim_now_us() - start), 3000000.0, 2.0 * tick_us);
    // About 2 s after midnight is some 36 ticks, while just before midnight the count is above a
    // million.
    EXPECT_LT(bios_ticks(), 100u);  // the counter went round
}

// ---- Speaker ------------------------------------------------------------

struct port_write {
    uint16_t port;
    uint8_t value;
    bool operator==(const port_write& o) const { return port == o.port && value == o.value; }
};

// Lets a failed comparison show the writes as hex pairs, such as (42,a9).
std::ostream& operator<<(std::ostream& o, const port_write& w) {
    return o << std::hex << "(" << w.port << "," << (int)w.value << ")";
}

struct tone_case {
    uint8_t port61;
    int hz;  // -1: tone_off
    std::vector<port_write> writes;
};

// The divisor goes out low byte first. It has to fit 16 bits: 19 Hz gives 62799, but 18 Hz gives
// 66287, so from there down no port is written. Either of the two low bits of port 61h counts as
// already on, and tone_off clears both and keeps the rest.
const tone_case tone_cases[] = {
    // 1193181 / 1000 = 1193 = 04A9h
    {0x00, 1000, {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}}},
    {0x30, 1000, {{0x61, 0x33}, {0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}}},
    // Already on: only the divisor. 1193181 / 440 = 2711 = 0A97h
    {0x03, 440, {{0x42, 0x97}, {0x42, 0x0A}}},
    {0x01, 440, {{0x42, 0x97}, {0x42, 0x0A}}},
    {0x02, 440, {{0x42, 0x97}, {0x42, 0x0A}}},
    // 1193181 / 19 = 62799 = F54Fh
    {0x00, 19, {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x4F}, {0x42, 0xF5}}},
    {0x00, 18, {}},
    {0x00, 1, {}},
    {0x00, 0, {}},
    {0x03, 18, {}},
    // 1193181 / 1193181 = 1
    {0x00, 1193181, {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x01}, {0x42, 0x00}}},
    {0x33, -1, {{0x61, 0x30}}},
    {0xFF, -1, {{0x61, 0xFC}}},
    {0x00, -1, {{0x61, 0x00}}},
};

class tone_ports : public console_fixture, public ::testing::WithParamInterface<tone_case> {};

TEST_P(tone_ports, writes) {
    const tone_case& c = GetParam();
    std::vector<port_write> writes;
    uint8_t port61 = c.port61;
    sim_port_device recorder;
    // Port 61h reads back the last value written, so code that changes a few of its bits sees the
    // others as they were.
    recorder.read = [&](uint16_t port) { return port == 0x61 ? port61 : (uint8_t)0xFF; };
    recorder.write = [&](uint16_t port, uint8_t v) {
        writes.push_back({port, v});
        if (port == 0x61) port61 = v;
    };
    sim_attach_ports(0x40, 0x43, recorder);
    sim_attach_ports(0x61, 0x61, recorder);
    if (c.hz < 0)
        tone_off();
    else
        tone_on((unsigned)c.hz);
    EXPECT_EQ(writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(tones, tone_ports, ::testing::ValuesIn(tone_cases));

TEST_F(console_fixture, a_tone_sounds_until_tone_off) {
    tone_on(880);
    EXPECT_TRUE(sim_speaker_on());
    uint64_t on = sim_now_us();
    sim_advance_us(250000);
    tone_off();
    EXPECT_FALSE(sim_speaker_on());
    ASSERT_EQ(sim_tones().size(), 1u);
    EXPECT_EQ(sim_tones()[0].divisor, 1193181u / 880);
    EXPECT_NEAR((double)(sim_tones()[0].end_us - sim_tones()[0].start_us), 250000.0, 100.0);
    // The time was taken after tone_on returned, so the tone cannot have started later than that.
    EXPECT_LE(sim_tones()[0].start_us, on);
}

TEST_F(console_fixture, tone_on_18_leaves_the_speaker_as_it_was) {
    tone_on(18);
    EXPECT_FALSE(sim_speaker_on());
    tone_on(500);
    // A frequency too low is ignored, not taken as silence: the 500 Hz tone goes on, and the list
    // still holds one tone, with divisor 2386.
    tone_on(18);
    EXPECT_TRUE(sim_speaker_on());
    ASSERT_EQ(sim_tones().size(), 1u);
    EXPECT_EQ(sim_tones()[0].divisor, 1193181u / 500);
    tone_off();
    EXPECT_FALSE(sim_speaker_on());
}

TEST_F(console_fixture, a_new_frequency_while_sounding_is_a_new_tone) {
    tone_on(500);
    sim_advance_us(10000);
    tone_on(1000);
    sim_advance_us(10000);
    tone_off();
    ASSERT_EQ(sim_tones().size(), 2u);
    EXPECT_EQ(sim_tones()[0].divisor, 1193181u / 500);
    EXPECT_EQ(sim_tones()[1].divisor, 1193181u / 1000);
    // The first tone ends at the very time the second starts, so a change of frequency leaves no
    // gap.
    EXPECT_EQ(sim_tones()[0].end_us, sim_tones()[1].start_us);
}

}  // namespace
