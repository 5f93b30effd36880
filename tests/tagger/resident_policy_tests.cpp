// The residency rules by themselves: hot-key match, safe moments, the
// beep after eight unsafe tries or over a graphics screen, removal.
#include <gtest/gtest.h>
#include <stdio.h>

#include "platform/resident/resident_policy.h"
#include "platform/sim/sim_pc.h"
#include "tests/support/case_name.h"

namespace {

// Drives the residency decisions as a state machine, with no interrupts and no loaded program.
// Each test of the state feeds key events, timer ticks or idle calls to one resident_state, along
// with facts that start from safe_facts: a text screen, nothing busy, the vectors still held. A
// key event sets the request, and a tick or idle call starts the pop-up or counts a miss. After a
// start, resident_popup_done has to be called before another pop-up or a removal can begin. The
// beep is read from the simulated speaker.
resident_facts safe_facts() {
    resident_facts f = {};
    f.video_mode = 3;
    f.vectors_ours = true;
    return f;
}

// The simulated PC is reset for each test because the speaker and its list of tones live there,
// not in the state. The hot key is scan code 0x30 with shift flags 0x0A, which is Left Shift
// (0x02) plus Alt (0x08).
class policy : public ::testing::Test {
protected:
    resident_state s;
    void SetUp() override {
        sim_reset();
        resident_policy_start(&s, 0x30, 0x0A);
    }
};

struct hot_key_case {
    const char* what;
    uint8_t scan, flags;
    bool ours;
};

// Only the low four flag bits take part in the match, and they must equal 0x0A exactly. With
// Scroll Lock and Insert on, 0x9A & 0x0F is 0x0A and matches; a Right Shift makes it 0x0B and Ctrl
// 0x0E, and both fail. A release has bit 7 set, so 0xB0 is not 0x30.
const hot_key_case hot_key_cases[] = {
    {"Left Shift + Alt + B", 0x30, 0x0A, true},
    {"with Caps Lock on", 0x30, 0x4A, true},
    {"with Num Lock on", 0x30, 0x2A, true},
    {"with Scroll Lock and Insert on", 0x30, 0x9A, true},
    {"Right Shift + Alt + B", 0x30, 0x09, false},
    {"both Shifts + Alt + B", 0x30, 0x0B, false},
    {"Ctrl + Left Shift + Alt + B", 0x30, 0x0E, false},
    {"Alt + B", 0x30, 0x08, false},
    {"Left Shift + B", 0x30, 0x02, false},
    {"the release of B", 0xB0, 0x0A, false},
    {"Left Shift + Alt + N", 0x31, 0x0A, false},
};

class hot_key : public policy, public ::testing::WithParamInterface<hot_key_case> {};

TEST_P(hot_key, is_ours_only_with_left_shift_and_alt) {
    const hot_key_case& c = GetParam();
    EXPECT_EQ(resident_key_event(&s, c.scan, c.flags), c.ours);
    // The return value tells whether the key is taken from the program, and it has to agree with
    // the request: a key that is passed on must not leave a request behind.
    EXPECT_EQ(s.popup_requested, c.ours);
}

INSTANTIATE_TEST_SUITE_P(keys, hot_key, ::testing::ValuesIn(hot_key_cases), name_from_what());

struct moment_case {
    const char* what;
    void (*change)(resident_facts*);
    bool timer_safe, idle_safe;
};

// The two paths differ only at a DOS depth of 1. The idle call is made from inside a DOS call, so
// one level is normal there, while a second level means that another call is under way.
const moment_case moment_cases[] = {
    {"nothing busy", [](resident_facts*) {}, true, true},
    {"DOS inside a call", [](resident_facts* f) { f->in_dos = 1; }, false, true},
    {"DOS two calls deep", [](resident_facts* f) { f->in_dos = 2; }, false, false},
    {"critical error", [](resident_facts* f) { f->critical_error = true; }, false, false},
    {"disk BIOS busy", [](resident_facts* f) { f->in_disk_bios = true; }, false, false},
    {"video BIOS busy", [](resident_facts* f) { f->in_video_bios = true; }, false, false},
    {"another interrupt in service", [](resident_facts* f) { f->other_irq_in_service = true; }, false, false},
    {"print-screen running", [](resident_facts* f) { f->print_screen_busy = true; }, false, false},
};

class safe_moment : public policy, public ::testing::WithParamInterface<moment_case> {};

TEST_P(safe_moment, on_the_timer_path) {
    const moment_case& c = GetParam();
    resident_facts f = safe_facts();
    c.change(&f);
    resident_key_event(&s, 0x30, 0x0A);
    EXPECT_EQ(resident_timer_tick(&s, &f) == resident_start_popup, c.timer_safe);
}

TEST_P(safe_moment, on_the_idle_path) {
    const moment_case& c = GetParam();
    resident_facts f = safe_facts();
    c.change(&f);
    resident_key_event(&s, 0x30, 0x0A);
    EXPECT_EQ(resident_idle_call(&s, &f) == resident_start_popup, c.idle_safe);
}

INSTANTIATE_TEST_SUITE_P(facts, safe_moment, ::testing::ValuesIn(moment_cases), name_from_what());

// Seven misses leave the request alone and the eighth clears it and starts the tone. The dropping
// tick still returns resident_nothing, so the caller learns of it only through the state and the
// speaker.
TEST_F(policy, eight_unsafe_ticks_drop_the_request_with_a_beep) {
    resident_facts busy = safe_facts();
    busy.in_dos = 1;
    resident_key_event(&s, 0x30, 0x0A);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(resident_timer_tick(&s, &busy), resident_nothing);
    EXPECT_TRUE(s.popup_requested);
    EXPECT_FALSE(sim_speaker_on());
    EXPECT_EQ(resident_timer_tick(&s, &busy), resident_nothing);
    EXPECT_FALSE(s.popup_requested);
    EXPECT_TRUE(sim_speaker_on());
    // The beep is short: a few ticks later the speaker is off again, and a
    // safe tick no longer pops up.
    resident_facts safe = safe_facts();
    // These ticks do two jobs: they run the beep down to its end, and they prove that a safe
    // moment no longer finds a request.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(resident_timer_tick(&s, &safe), resident_nothing);
    EXPECT_FALSE(sim_speaker_on());
    ASSERT_EQ(sim_tones().size(), 1u);
    EXPECT_EQ(sim_tones()[0].divisor, 1193u);  // about 1 kHz
}

TEST_F(policy, the_two_paths_count_their_misses_apart) {
    resident_facts busy = safe_facts();
    // A depth of 2 is unsafe on both paths, whereas 1 would let the idle call start the pop-up in
    // the first round. Seven misses on each make fourteen together, which a shared count of eight
    // would not survive.
    busy.in_dos = 2;
    resident_key_event(&s, 0x30, 0x0A);
    for (int i = 0; i < 7; ++i) {
        resident_timer_tick(&s, &busy);
        resident_idle_call(&s, &busy);
    }
    EXPECT_TRUE(s.popup_requested);
    resident_facts safe = safe_facts();
    EXPECT_EQ(resident_idle_call(&s, &safe), resident_start_popup);
}

// The second press is still taken from the program but does not restart the count of misses: seven
// before it and one after it make eight, and the request is gone.
TEST_F(policy, pressing_the_hot_key_again_while_requested_changes_nothing) {
    resident_facts busy = safe_facts();
    busy.in_dos = 1;
    EXPECT_TRUE(resident_key_event(&s, 0x30, 0x0A));
    for (int i = 0; i < 7; ++i) resident_timer_tick(&s, &busy);
    EXPECT_TRUE(resident_key_event(&s, 0x30, 0x0A));
    resident_timer_tick(&s, &busy);
    EXPECT_FALSE(s.popup_requested);
}

struct mode_case {
    uint8_t mode;
    bool mono_graphics;
    bool text;
};

// Text means modes 0 to 3 and 7. Mode 0x83 is refused although its low bits are those of mode 3,
// so the high bit is not masked off. The mono graphics flag overrides mode 7.
const mode_case mode_cases[] = {
    {0, false, true},  {1, false, true},  {2, false, true},   {3, false, true},
    {7, false, true},  {4, false, false}, {5, false, false},  {6, false, false},
    {0x0D, false, false}, {0x12, false, false}, {0x13, false, false}, {0x83, false, false},
    {7, true, false},
};

class screen_mode : public policy, public ::testing::WithParamInterface<mode_case> {};

// Unlike a busy moment, a graphics screen brings the beep on the very first tick. The hot key
// stays on, so a later press over text can still work.
TEST_P(screen_mode, graphics_beep_instead_of_popping_up) {
    const mode_case& c = GetParam();
    resident_facts f = safe_facts();
    f.video_mode = c.mode;
    f.mono_graphics = c.mono_graphics;
    resident_key_event(&s, 0x30, 0x0A);
    resident_action a = resident_timer_tick(&s, &f);
    EXPECT_EQ(a == resident_start_popup, c.text);
    EXPECT_EQ(sim_speaker_on(), !c.text);
    EXPECT_TRUE(s.hot_key_on);
}

INSTANTIATE_TEST_SUITE_P(modes, screen_mode, ::testing::ValuesIn(mode_cases),
                         [](const ::testing::TestParamInfo<mode_case>& info) {
                             // The suffix keeps the two mode 7 cases apart, since gtest needs
                             // unique names. The longest name has 21 characters and fits with its
                             // terminator.
                             char name[24];
                             snprintf(name, sizeof name, "mode_%02X%s", info.param.mode,
                                      info.param.mono_graphics ? "_mono_graphics" : "");
                             return std::string(name);
                         });

// While the pop-up runs, the hot key is not taken, so its B goes on as an ordinary key, and ticks
// start nothing until resident_popup_done.
TEST_F(policy, no_hot_key_while_a_popup_runs) {
    resident_facts f = safe_facts();
    resident_key_event(&s, 0x30, 0x0A);
    ASSERT_EQ(resident_timer_tick(&s, &f), resident_start_popup);
    EXPECT_FALSE(resident_key_event(&s, 0x30, 0x0A));
    EXPECT_EQ(resident_timer_tick(&s, &f), resident_nothing);
    resident_popup_done(&s);
    EXPECT_TRUE(resident_key_event(&s, 0x30, 0x0A));
}

// Asking twice has the effect of asking once, and the hot key goes off at once although the
// removal itself waits. It then needs three things together: no pop-up running, the vectors still
// ours and a safe moment.
TEST_F(policy, removal_waits_for_the_popup_then_for_our_vectors) {
    resident_facts f = safe_facts();
    resident_key_event(&s, 0x30, 0x0A);
    ASSERT_EQ(resident_timer_tick(&s, &f), resident_start_popup);
    resident_request_removal(&s);
    resident_request_removal(&s);
    EXPECT_FALSE(s.hot_key_on);
    EXPECT_EQ(resident_timer_tick(&s, &f), resident_nothing);  // the pop-up still runs
    resident_popup_done(&s);
    f.vectors_ours = false;
    // Twenty ticks go well past the limit of eight for a pop-up request, which shows that a
    // pending removal is never dropped for waiting too long.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(resident_timer_tick(&s, &f), resident_nothing);
    EXPECT_FALSE(resident_key_event(&s, 0x30, 0x0A));
    f.in_dos = 1;
    f.vectors_ours = true;
    EXPECT_EQ(resident_timer_tick(&s, &f), resident_nothing);  // not a safe moment
    f.in_dos = 0;
    EXPECT_EQ(resident_timer_tick(&s, &f), resident_start_removal);
    resident_removal_done(&s);
    EXPECT_EQ(resident_timer_tick(&s, &f), resident_nothing);
    EXPECT_FALSE(resident_key_event(&s, 0x30, 0x0A));
}

// The option word: every bit known, the pop-up on the hot key and text
// screens only always among them (the bits as the residency services'
// interface gives them: 0x0010 hot-key pop-up, 0x0020 idle background
// check, 0x0040 user timer hook, 0x0100 multiplex function, 0x1000 text
// screens only).
struct options_case {
    const char* what;
    uint16_t options;
    bool supported;
};

// 0x1170 is 0x1000 + 0x0100 + 0x0040 + 0x0020 + 0x0010. The two bits that must be present give the
// smallest accepted word, 0x1010. 0x1160 lacks 0x0010 and 0x0170 lacks 0x1000, while 0x1171 and
// 0x9170 each add a bit outside the known set.
const options_case options_cases[] = {
    {"ORBLAX's 1170h", 0x1170, true},
    {"only the pop-up on the hot key over text", 0x1010, true},
    {"without the pop-up on the hot key", 0x1160, false},
    {"popping up over graphics", 0x0170, false},
    {"none", 0x0000, false},
    {"an unknown low bit", 0x1171, false},
    {"an unknown high bit", 0x9170, false},
};

class option_word : public ::testing::TestWithParam<options_case> {};

TEST_P(option_word, is_honoured_only_when_known_and_with_the_fixed_rules) {
    EXPECT_EQ(resident_options_supported(GetParam().options), GetParam().supported);
}

INSTANTIATE_TEST_SUITE_P(words, option_word, ::testing::ValuesIn(options_cases), name_from_what());

}  // namespace
