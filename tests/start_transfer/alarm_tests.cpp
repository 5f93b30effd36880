// The alarm after BIMODEM: rising sweeps of 131 tones from 60 to 190 Hz,
// 10 ms each, ended by a key that the main menu then carries out, or by
// the 25th sweep.
#include "platform/sim/sim_pc.h"
#include "tests/shell/shell_session.h"

namespace {

class alarm_test : public shell_test {
protected:
    static key_script press_s() { return key_script().passes(20).type("S"); }

    // The frequency of tone i of the alarm.
    static unsigned divisor_of_tone(int i) { return 1193181u / (60u + (unsigned)(i % 131)); }

    // The tones the program asked for. Opening the speaker gate sounds the
    // divisor still loaded for the microseconds until the new one is
    // written: the record shows that as a repeat of the previous tone.
    static std::vector<sim_tone> alarm_tones() {
        std::vector<sim_tone> asked;
        for (const sim_tone& t : sim_tones())
            if (asked.empty() || t.divisor != asked.back().divisor) asked.push_back(t);
        return asked;
    }

    static void expect_sweeps(size_t tones) {
        std::vector<sim_tone> asked = alarm_tones();
        ASSERT_EQ(asked.size(), tones);
        for (size_t i = 0; i < tones; ++i) {
            ASSERT_EQ(asked[i].divisor, divisor_of_tone((int)i)) << i;
            ASSERT_NE(asked[i].end_us, 0u) << i;
        }
        EXPECT_FALSE(sim_speaker_on());
    }

    static uint64_t span_us() {
        std::vector<sim_tone> asked = alarm_tones();
        return asked.back().end_us - asked.front().start_us;
    }
};

TEST_F(alarm_test, escape_during_the_alarm_ends_it_and_then_the_program) {
    // Each wait of the alarm comes after one tone.
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().passes(199).key(key_escape)), 0);
    expect_sweeps(200);
    // The 10 ms tones add up over ticks of 55 ms.
    EXPECT_NEAR((double)span_us(), 200 * 10000.0, 55000.0);
    // ESC left the program: blank screen in cyan on black.
    EXPECT_EQ(sim_attr(0, 0), 0x03);
    EXPECT_EQ(sim_break_check(), 1);
}

TEST_F(alarm_test, p_during_the_alarm_starts_put_pick) {
    bool put_pick_shown = false;
    key_script script = press_s().passes(40).type("p");
    script.then([&] {
        put_pick_shown = sim_row_text(1).find("Default Directory is ===>>") != std::string::npos;
    });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    expect_sweeps(41);
    EXPECT_TRUE(put_pick_shown) << sim_row_text(1);
}

TEST_F(alarm_test, runs_25_sweeps_when_no_key_comes) {
    const size_t all = 25 * 131;
    bool done_at_end = false;
    std::string clock_later;
    // One wait after every tone but the last.
    key_script script = press_s().passes((int)all - 1);
    script.then([&] { done_at_end = alarm_tones().size() == all && !sim_speaker_on(); });
    script.passes(40).then([&] { clock_later = sim_row_text(16).substr(14, 24); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(done_at_end);
    expect_sweeps(all);
    // 10 ms a tone, plus what the calls between tones take.
    EXPECT_GE((double)span_us(), all * 10000.0);
    EXPECT_LE((double)span_us(), all * 10000.0 * 1.01);
    // The main menu loop goes on as usual and draws the clock anew.
    EXPECT_NE(clock_later, start_clock);
    EXPECT_EQ(clock_later.substr(0, 17), "Sat Jul 01 13:05:");
}

}  // namespace
