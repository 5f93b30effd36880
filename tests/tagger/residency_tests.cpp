// ORBLAX resident on the simulated PC: installation, the hot key through
// the keyboard interrupt, safe moments (BIOS calls in progress among them),
// the type-ahead under the pop-up, graphics screens, copies loaded one over
// the other, removal and the DOS context of the pop-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/resident_services.h"
#include "platform/sim/resident/sim_resident.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"
#include "tests/support/case_name.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

// Loads the tagger resident on a simulated machine and checks the keys, screen, DOS state and
// interrupt vectors around its pop-up. In the interactive tests, at_wait, hot_key, tick and key
// queue steps, and run_foreground then plays them in order inside the foreground program's
// keyboard wait. An expectation about a moment in the middle therefore sits inside an at_wait
// step, while one after run_foreground sees only the end state. The foreground collects the keys
// it reads in received, so a key taken by the pop-up is missing there. The queued quit ends the
// run and shows up in received as one last key.
class residency : public orblax_fixture {};

// Compares offset and segment separately, so two far pointers that reach one address through
// different segments count as different. The vector checks need exactly that: the same stored pair
// has to come back.
bool same(far_ptr a, far_ptr b) {
    return a.offset == b.offset && a.segment == b.segment;
}

// The data segment equals the prefix segment here, so no gap between the two enters the size.
// Silence is judged by the screen and cursor taken before and after the load.
TEST_F(residency, loads_silently_and_keeps_its_image) {
    fill_screen_with_listing({"C>orblax"});
    sim_set_program_image({0x1000, 0x1000, 0x4910});
    snapshot before = take_snapshot();
    EXPECT_EQ(load_orblax(), 0);
    ASSERT_EQ(sim_resident_copies(), 1);
    // (0x4910 + 13568 + 4096 + 16) >> 4 paragraphs from the prefix on.
    EXPECT_EQ(sim_resident_kept_paragraphs(0), 0x8E2);
    // The pop-up stack starts 16 bytes below the end of the first 2048 bytes above the 13568-byte
    // area: 18704 + 13568 + 2048 - 16 = 34304, or 0x8600. The kept block ends at 0x8E20, so the
    // stack top lies inside it.
    far_ptr top = sim_resident_popup_stack(0);
    EXPECT_EQ(top.offset, 0x4910 + 13568 + 2048 - 16);
    EXPECT_EQ(top.segment, 0x1000);
    snapshot after = take_snapshot();
    EXPECT_TRUE(screens_match(before.screen, after.screen));
    EXPECT_EQ(after.row, before.row);
    EXPECT_EQ(after.col, before.col);
}

struct size_case {
    uint16_t psp, data, static_end, selector, paragraphs;
};

// Selector 1 keeps the image, 2 adds 13568 bytes (0x350 paragraphs) and 3 a further 4096 (0x100).
// For an end of 0x1230 that gives (0x1230 + 16) >> 4 = 0x124, then 0x474, then 0x574. A data
// segment 0x20 above the prefix adds 0x20 more, hence 0x594. An end of 0 still counts one
// paragraph: 1 + 0x350 + 0x100 = 0x451.
const size_case size_cases[] = {
    {0x1000, 0x1000, 0x1234, 1, 0x124},           // rounded up
    {0x1000, 0x1000, 0x1230, 1, 0x124},           // a multiple of 16 gets one more
    {0x1000, 0x1000, 0x1230, 2, 0x474},
    {0x1000, 0x1000, 0x1230, 3, 0x574},
    {0x1000, 0x1020, 0x1230, 3, 0x594},           // code before the data segment
    {0x2345, 0x2345, 0x0000, 3, 0x451},
};

class resident_size : public orblax_fixture, public ::testing::WithParamInterface<size_case> {};

TEST_P(resident_size, paragraphs_from_the_image_and_the_selector) {
    const size_case& c = GetParam();
    // The image has to be set before the call, because resident_paragraphs is given only the
    // selector and takes the rest from the simulated program.
    sim_set_program_image({c.psp, c.data, c.static_end});
    EXPECT_EQ(resident_paragraphs(c.selector), c.paragraphs);
}

INSTANTIATE_TEST_SUITE_P(images, resident_size, ::testing::ValuesIn(size_cases),
                         [](const ::testing::TestParamInfo<size_case>& info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and needs them unique, so all four inputs go in. The longest name
                             // is 38 characters, which fits with its terminator.
                             char name[48];
                             snprintf(name, sizeof name, "psp_%04X_data_%04X_end_%04X_selector_%d",
                                      info.param.psp, info.param.data, info.param.static_end,
                                      info.param.selector);
                             return std::string(name);
                         });

// The program still returns 0, so the failure shows only on the screen and in the missing copy.
// Starting on row 1, three blanks cover the first three x's, one line end leads to row 2 and the
// empty line to row 3.
TEST_F(residency, a_failed_installation_prints_three_blanks_and_an_empty_line) {
    fill_screen_with_listing({"C>orblax", "xxxxxx"});
    bios_video_set_cursor(0, 1, 0);
    sim_resident_fail_install(true);
    EXPECT_EQ(load_orblax(), 0);
    EXPECT_EQ(sim_resident_copies(), 0);
    EXPECT_EQ(sim_row_text(1).substr(0, 6), "   xxx");
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 0);
    // F000:E987 is the standard BIOS entry of the keyboard interrupt, written offset first as
    // far_ptr holds it. Finding it here proves that the keyboard was not left hooked.
    EXPECT_TRUE(same(dos_get_vector(0x09), far_ptr{0xE987, 0xF000}));
}

// An option word the residency services cannot honour fails the
// installation: nothing is hooked and the program goes on.
TEST_F(residency, an_option_word_it_cannot_honour_fails_the_installation_and_hooks_nothing) {
    far_ptr keyboard = dos_get_vector(0x09);
    far_ptr timer = dos_get_vector(0x08);
    // The scan code and shift state are the ones the policy accepts, so the option word alone
    // causes the refusal: 0x0170 is 0x1170 without the text-only bit 0x1000.
    EXPECT_EQ(tsr_install(0x30, 0x0A, 0x0170, 0x100), 0xFFFF);  // would pop up over graphics
    EXPECT_EQ(sim_resident_copies(), 0);
    EXPECT_TRUE(same(dos_get_vector(0x09), keyboard));
    EXPECT_TRUE(same(dos_get_vector(0x08), timer));
}

// held gives the shift keys in the order they go down. locks is put into the shift flags before
// the chord, for example 0x40 for Caps Lock, to show that lock states do not spoil the match.
struct chord_case {
    const char* what;
    std::vector<uint8_t> held;
    uint8_t locks;
    bool pops_up;
};

const chord_case chord_cases[] = {
    {"Left Shift + Alt + B", {scan_left_shift, scan_alt}, 0x00, true},
    {"Alt + Left Shift + B", {scan_alt, scan_left_shift}, 0x00, true},
    {"with Caps Lock on", {scan_left_shift, scan_alt}, 0x40, true},
    {"with Num Lock on", {scan_left_shift, scan_alt}, 0x20, true},
    {"Right Shift + Alt + B", {scan_right_shift, scan_alt}, 0x00, false},
    {"both Shifts + Alt + B", {scan_left_shift, scan_right_shift, scan_alt}, 0x00, false},
    {"Ctrl + Left Shift + Alt + B", {scan_ctrl, scan_left_shift, scan_alt}, 0x00, false},
    {"Alt + B", {scan_alt}, 0x00, false},
};

class chord : public orblax_fixture, public ::testing::WithParamInterface<chord_case> {};

TEST_P(chord, through_the_keyboard_interrupt) {
    const chord_case& c = GetParam();
    ASSERT_EQ(load_orblax(), 0);
    at_wait([&c] { sim_set_shift_flags(c.locks); });
    // The qualification is needed: inside this test the plain name chord means the test class,
    // which hides the fixture's method.
    orblax_fixture::chord(c.held);
    tick();
    // The k is meant for the pop-up. Without a pop-up the foreground would read it and the count
    // of received keys would be one too high.
    if (c.pops_up) key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), c.pops_up ? 1 : 0);
    // The hot key's B never reaches the interrupted program; any other
    // chord's B does.
    EXPECT_EQ(received.size(), c.pops_up ? 1u : 2u);
    // A failed EXPECT does not stop the test, so the size is tested again before indexing. The
    // high byte holds the scan code, 0x30 for B, which identifies the key even though Alt changes
    // its character.
    if (!c.pops_up && received.size() == 2) {
        EXPECT_EQ(received[0] >> 8, 0x30);
    }
}

INSTANTIATE_TEST_SUITE_P(hot_keys, chord, ::testing::ValuesIn(chord_cases), name_from_what());

// DOS is marked busy before the hot key, so each of the eight ticks is a miss and the last one
// gives the single tone. The later press proves that only the request was dropped, not the hot key
// itself.
TEST_F(residency, eight_unsafe_ticks_beep_and_drop_the_request) {
    ASSERT_EQ(load_orblax(), 0);
    at_wait([] { sim_dos_set_in_dos(1); });
    hot_key();
    tick(8);
    at_wait([this] {
        EXPECT_EQ(sim_tones().size(), 1u);
        EXPECT_EQ(sim_resident_popups(0), 0);
        sim_dos_set_in_dos(0);
    });
    tick(3);  // the request is gone: no pop-up now
    at_wait([] { EXPECT_EQ(sim_resident_popups(0), 0); });
    hot_key();
    tick();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_FALSE(sim_speaker_on());
}

struct busy_case {
    const char* what;
    void (*set)(bool on);
};

// Lambdas without captures convert to the plain function pointer in set. Byte 0x500 is the BIOS
// print-screen status, where 1 means that a print is in progress.
const busy_case busy_cases[] = {
    {"DOS inside a call", [](bool on) { sim_dos_set_in_dos(on ? 1 : 0); }},
    {"DOS handling a critical error", [](bool on) { sim_dos_set_critical_error(on); }},
    {"print-screen running", [](bool on) { sim_memory()[0x500] = on ? 1 : 0; }},
};

class busy : public orblax_fixture, public ::testing::WithParamInterface<busy_case> {};

TEST_P(busy, the_popup_waits_for_a_safe_tick) {
    const busy_case& c = GetParam();
    ASSERT_EQ(load_orblax(), 0);
    at_wait([&c] { c.set(true); });
    hot_key();
    // Five misses stay under the limit of eight, so the request survives until the state clears. A
    // larger count here would drop it and bring a tone, which the last check rules out.
    tick(5);
    at_wait([&c] {
        EXPECT_EQ(sim_resident_popups(0), 0);
        c.set(false);
    });
    tick();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_EQ(sim_tones().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(moments, busy, ::testing::ValuesIn(busy_cases), name_from_what());

// The DOS busy count stays at 1 to the end, so the timer path can't open the pop-up. The one
// counted must come from the idle call, which accepts a depth of 1.
TEST_F(residency, the_idle_call_pops_up_inside_the_keyboard_wait_of_dos) {
    ASSERT_EQ(load_orblax(), 0);
    at_wait([] { sim_dos_set_in_dos(1); });
    hot_key();
    tick(3);
    at_wait([] { EXPECT_EQ(sim_resident_popups(0), 0); });
    idle_call();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
}

// A BIOS service in progress under the pop-up: its handler takes a timer
// tick before it returns, and the pop-up waits for the tick after.
struct bios_call_case {
    const char* what;
    uint8_t vector;
};

const bios_call_case bios_call_cases[] = {
    {"disk BIOS int 13h", 0x13},
    {"video BIOS int 10h", 0x10},
};

class bios_call : public orblax_fixture, public ::testing::WithParamInterface<bios_call_case> {};

TEST_P(bios_call, in_progress_defers_the_popup) {
    uint8_t vector = GetParam().vector;
    dos_set_vector(vector, sim_bind_handler([] {
        cpu_enable_interrupts();
        sim_timer_tick();
    }));
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    // The tick inside the handler is the only one so far. It counts as a miss, and the check in
    // the next step finds no pop-up before the plain tick that follows.
    at_wait([vector] { sim_software_interrupt(vector); });
    at_wait([] { EXPECT_EQ(sim_resident_popups(0), 0); });
    tick();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_EQ(sim_tones().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(services, bios_call, ::testing::ValuesIn(bios_call_cases), name_from_what());

// Keys that wait in the BIOS buffer when the hot key comes are the
// program's: the pop-up never acts on them, and the program reads them,
// in order, after the pop-up, however it ended. Keys pressed after the hot
// key are the pop-up's.
struct typeahead_case {
    const char* what;
    std::vector<uint16_t> ahead;         // in the buffer before the hot key
    std::function<void()> before_popup;  // between the hot key and the tick
    std::vector<uint16_t> popup_keys;    // typed at the pop-up
    std::vector<uint16_t> program_reads; // what the program then reads, q left off
    bool removed;
    std::string path_file;               // BIMODEM.PTH at the end
};

const uint16_t key_x = 0x2D78, key_y = 0x1579;

// Keys ahead include ones the pop-up would act on, such as a space, k or escape, so any leak shows
// as a tag, an early end or a removal. Fifteen keys fill the standard BIOS ring, whose sixteenth
// slot stays empty to tell full from empty. In the case where the program reads first,
// bios_key_read takes key_x before the tick, so only key_y is left to come back. Byte 0x44A is the
// BIOS column count, and 132 columns make the pop-up refuse the screen.
const typeahead_case typeahead_cases[] = {
    {"spaces then k", {key_space, key_space, key_k}, [] {}, {key_k}, {key_space, key_space, key_k}, false, ""},
    {"an escape", {key_escape}, [] {}, {key_down, key_k}, {key_escape}, false, ""},
    {"ended by escape", {key_x, key_space, key_y}, [] {}, {key_escape}, {key_x, key_space, key_y}, true, ""},
    {"a full buffer", std::vector<uint16_t>(15, key_x), [] {}, {key_k}, std::vector<uint16_t>(15, key_x), false, ""},
    {"a space after the hot key tags", {key_x}, [] { sim_push_key(key_space); }, {key_k}, {key_x}, false,
     "ONE.ZIP"},
    {"the program read one of its keys first", {key_x, key_y}, [] { bios_key_read(); }, {key_k}, {key_y}, false,
     ""},
    {"a refused screen", {key_x, key_space}, [] { sim_memory()[0x44A] = 132; }, {}, {key_x, key_space}, false, ""},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// typeahead_case. Without it, a failure would print the raw bytes of the structure.
void PrintTo(const typeahead_case& c, std::ostream* os) { *os << c.what; }

class typeahead : public orblax_fixture, public ::testing::WithParamInterface<typeahead_case> {};

TEST_P(typeahead, stays_the_programs) {
    const typeahead_case& c = GetParam();
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    // One moment of the program's wait: the keys typed ahead, the hot key
    // through the keyboard interrupt, and the tick that pops up.
    at_wait([&c] {
        // A fatal assertion returns only from this lambda, not from the test, so the rest of the
        // queued script would still run after a failed push.
        for (uint16_t k : c.ahead) ASSERT_TRUE(sim_push_key(k));
        sim_key_scan(scan_left_shift);
        sim_key_scan(scan_alt);
        sim_key_scan(scan_b);
        sim_key_scan((uint8_t)(scan_b | scan_release));
        sim_key_scan((uint8_t)(scan_alt | scan_release));
        sim_key_scan((uint8_t)(scan_left_shift | scan_release));
        // It runs after the hot key is complete and before the tick. A key pushed here therefore
        // lies behind the boundary between the program's keys and the pop-up's.
        c.before_popup();
        sim_timer_tick();
    });
    for (uint16_t k : c.popup_keys) key(k);
    // The escape case needs this extra tick, because removal happens on a timer tick after the
    // pop-up has ended. In the other cases it changes nothing that is checked.
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    std::vector<uint16_t> want = c.program_reads;
    want.push_back(key_q);
    EXPECT_EQ(received, want);
    EXPECT_EQ(sim_resident_removed(0), c.removed);
    if (c.path_file.empty())
        EXPECT_FALSE(has_file("BIMODEM.PTH"));
    else
        EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry(c.path_file));
}

INSTANTIATE_TEST_SUITE_P(keys, typeahead, ::testing::ValuesIn(typeahead_cases), name_from_what());

// Twenty keys fit the enlarged ring but are more than ORBLAX can set aside, while the fifteen of a
// full standard ring are not. It must refuse instead of losing keys, so all twenty come back in
// order, followed by the q.
TEST_F(residency, type_ahead_in_a_ring_larger_than_the_copy_refuses_the_popup_with_a_beep) {
    // A BIOS whose ring was moved to 0040:0200 and grown to 63 keys.
    sim_memory()[0x480] = 0x00;
    // The words at 0x480 and 0x482 are the ring's start and end, and those at 0x41A and 0x41C its
    // head and tail, all relative to segment 0x40. From 0x200 to 0x280 there are 64 two-byte
    // slots, and equal head and tail mean empty.
    sim_memory()[0x481] = 0x02;
    sim_memory()[0x482] = 0x80;
    sim_memory()[0x483] = 0x02;
    sim_memory()[0x41A] = 0x00;
    sim_memory()[0x41B] = 0x02;
    sim_memory()[0x41C] = 0x00;
    sim_memory()[0x41D] = 0x02;
    ASSERT_EQ(load_orblax(), 0);
    at_wait([] {
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(sim_push_key(key_x));
        sim_key_scan(scan_left_shift);
        sim_key_scan(scan_alt);
        sim_key_scan(scan_b);
        sim_key_scan((uint8_t)(scan_b | scan_release));
        sim_key_scan((uint8_t)(scan_alt | scan_release));
        sim_key_scan((uint8_t)(scan_left_shift | scan_release));
        sim_timer_tick();
    });
    // Further ticks show that the refusal ended the request: a retry would add a second tone or a
    // pop-up.
    tick(4);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 0);
    EXPECT_EQ(sim_tones().size(), 1u);
    std::vector<uint16_t> want(20, key_x);
    want.push_back(key_q);
    EXPECT_EQ(received, want);
}

TEST_F(residency, a_graphics_screen_beeps_and_the_hot_key_works_again_on_text) {
    ASSERT_EQ(load_orblax(), 0);
    // Byte 0x449 is the BIOS's current video mode; 4 is a graphics mode and 3 is colour text.
    at_wait([] { sim_memory()[0x449] = 0x04; });
    hot_key();
    tick();
    at_wait([] {
        EXPECT_EQ(sim_resident_popups(0), 0);
        EXPECT_EQ(sim_tones().size(), 1u);
        sim_memory()[0x449] = 0x03;
    });
    tick(4);
    hot_key();
    tick();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_EQ(received.size(), 1u);
}

// Copies are numbered in load order, so copy 1 is the later one and sees the hot key first. Its
// escape must remove it alone, and the tick after that gives back its vectors, so the next press
// arrives at copy 0.
TEST_F(residency, the_later_copy_answers_first_and_the_earlier_after_its_removal) {
    ASSERT_EQ(load_orblax(), 0);
    ASSERT_EQ(load_orblax(), 0);
    ASSERT_EQ(sim_resident_copies(), 2);
    EXPECT_NE(sim_resident_psp(0), sim_resident_psp(1));
    hot_key();
    tick();
    key(key_escape);
    tick();
    at_wait([] {
        EXPECT_EQ(sim_resident_popups(1), 1);
        EXPECT_EQ(sim_resident_popups(0), 0);
        EXPECT_TRUE(sim_resident_removed(1));
        EXPECT_FALSE(sim_resident_removed(0));
    });
    hot_key();
    tick();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_FALSE(sim_resident_removed(0));
}

TEST_F(residency, esc_removes_it_and_gives_back_vectors_and_memory) {
    far_ptr before[5] = {dos_get_vector(0x08), dos_get_vector(0x09), dos_get_vector(0x13),
                         dos_get_vector(0x28), dos_get_vector(0x10)};
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_escape);
    // Escape only asks for removal. The memory has to stay until a later tick finds a safe moment,
    // because the pop-up was still running in it.
    at_wait([] { EXPECT_FALSE(sim_resident_memory_freed(0)); });
    tick();
    hot_key();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_TRUE(sim_resident_removed(0));
    EXPECT_TRUE(sim_resident_memory_freed(0));
    EXPECT_FALSE(sim_resident_freed_while_hooked(0));
    EXPECT_TRUE(same(dos_get_vector(0x08), before[0]));
    EXPECT_TRUE(same(dos_get_vector(0x09), before[1]));
    EXPECT_TRUE(same(dos_get_vector(0x13), before[2]));
    EXPECT_TRUE(same(dos_get_vector(0x28), before[3]));
    EXPECT_TRUE(same(dos_get_vector(0x10), before[4]));
    // After the removal the hot key reaches the program.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0] >> 8, 0x30);
}

// While another program's handler sits in the keyboard vector and chains to ORBLAX, freeing the
// memory would leave that chain pointing into a released block. Removal therefore stays pending,
// for five ticks and more, until the vector is ORBLAX's own again.
TEST_F(residency, removal_waits_while_a_later_program_holds_a_vector) {
    ASSERT_EQ(load_orblax(), 0);
    far_ptr orblax_keyboard = dos_get_vector(0x09);
    // A program loaded later takes over the keyboard interrupt and chains on.
    far_ptr later = sim_bind_handler([orblax_keyboard] { sim_call_address(orblax_keyboard); });
    dos_set_vector(0x09, later);
    hot_key();
    tick();
    key(key_escape);
    tick(5);
    at_wait([] {
        EXPECT_FALSE(sim_resident_removed(0));
        EXPECT_FALSE(sim_resident_memory_freed(0));
    });
    hot_key();  // off for good: reaches the program
    tick(2);
    // Putting the old address back plays the later program unloading itself, and the next tick can
    // then finish the removal.
    at_wait([orblax_keyboard] { dos_set_vector(0x09, orblax_keyboard); });
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 1);
    EXPECT_TRUE(sim_resident_removed(0));
    EXPECT_TRUE(sim_resident_memory_freed(0));
    EXPECT_FALSE(sim_resident_freed_while_hooked(0));
    EXPECT_EQ(received.size(), 2u);
}

// These four vectors are treated differently from the hooked ones: values that others have stored
// in them meanwhile do not delay the removal and are overwritten with those from before the load.
TEST_F(residency, removal_puts_back_the_vectors_saved_at_start_up) {
    const uint8_t numbers[4] = {0x00, 0x04, 0x05, 0x06};
    for (int i = 0; i < 4; ++i) dos_set_vector(numbers[i], far_ptr{(uint16_t)(0x100 + i), 0x0700});
    ASSERT_EQ(load_orblax(), 0);
    for (int i = 0; i < 4; ++i) dos_set_vector(numbers[i], far_ptr{0x9999, 0x9999});
    hot_key();
    tick();
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same(dos_get_vector(numbers[i]), far_ptr{(uint16_t)(0x100 + i), 0x0700})) << i;
}

TEST_F(residency, the_popup_runs_as_orblax_and_the_interrupted_context_comes_back) {
    ASSERT_EQ(load_orblax(), 0);
    uint16_t orblax_psp = sim_resident_psp(0);
    far_ptr their_dta = {0x1234, 0x0800};
    dos_extended_error their_error = {0x0002, 0x0801, 0x0200, 0x0042, 0x0900};
    far_ptr their_break = {0x0010, 0x0700}, their_ctrl_c = {0x0020, 0x0700},
            their_critical = {0x0030, 0x0700};
    // The foreground's context is set after the load and before the run, with values unlike
    // ORBLAX's own, so that a missed switch or a missed restore shows up.
    dos_set_psp(0x0800);
    dos_set_dta(their_dta);
    dos_set_extended_error(&their_error);
    dos_set_verify(1);
    dos_set_break_check(1);
    dos_set_vector(0x1B, their_break);
    dos_set_vector(0x23, their_ctrl_c);
    dos_set_vector(0x24, their_critical);
    hot_key();
    tick();
    // The tick before this step has opened the pop-up, so the step runs in the pop-up's own key
    // wait and sees its context. Offset 0x80 in the prefix is the default disk transfer area of a
    // DOS program.
    at_wait([orblax_psp] {
        EXPECT_EQ(dos_get_psp(), orblax_psp);
        EXPECT_TRUE(same(dos_get_dta(), far_ptr{0x0080, orblax_psp}));
        EXPECT_EQ(sim_break_check(), 0);
        EXPECT_TRUE(same(dos_get_vector(0x24), resident_fail_critical_handler()));
        EXPECT_TRUE(same(dos_get_vector(0x23), resident_ignore_break_handler()));
        EXPECT_TRUE(same(dos_get_vector(0x1B), resident_ignore_break_handler()));
        far_ptr top = sim_resident_last_popup_stack();
        EXPECT_TRUE(same(top, sim_resident_popup_stack(0)));
        // A DOS call of the pop-up sets an error of its own.
        dos_extended_error mine = {0x0005, 0, 0, 0, 0};
        // Changing the error and the verify flag here makes the later checks meaningful: without a
        // restore, the foreground would find error 5 and verify off.
        dos_set_extended_error(&mine);
        dos_set_verify(0);
    });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(dos_get_psp(), 0x0800);
    EXPECT_TRUE(same(dos_get_dta(), their_dta));
    dos_extended_error now;
    dos_get_extended_error(&now);
    EXPECT_EQ(now.ax, their_error.ax);
    EXPECT_EQ(now.bx, their_error.bx);
    EXPECT_EQ(now.cx, their_error.cx);
    EXPECT_EQ(now.di, their_error.di);
    EXPECT_EQ(now.es, their_error.es);
    EXPECT_EQ(dos_get_verify(), 1);
    EXPECT_EQ(sim_break_check(), 1);
    EXPECT_TRUE(same(dos_get_vector(0x1B), their_break));
    EXPECT_TRUE(same(dos_get_vector(0x23), their_ctrl_c));
    EXPECT_TRUE(same(dos_get_vector(0x24), their_critical));
}

}  // namespace
