// The machine's BIOS side: data area, video functions, keyboard ring and
// interrupt 9, vectors and handlers, ports, time.
#include <string.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/sim_fixture.h"

namespace {

using machine = sim_fixture;

// Joins two bytes of the BIOS data area at 400h, low byte first, into one word: bda16(0x4A) takes
// 0x44A as the low half and 0x44B as the high half.
uint16_t bda16(uint16_t offset) { return (uint16_t)(sim_memory()[0x400 + offset] | sim_memory()[0x401 + offset] << 8); }

TEST_F(machine, reset_state_in_the_bios_data_area) {
    EXPECT_EQ(sim_memory()[0x449], 3);
    EXPECT_EQ(bda16(0x4A), 80);
    // A text page shows 80 * 25 * 2 = 4000 bytes but takes 4096, so page n starts at n * 4096.
    EXPECT_EQ(bda16(0x4C), 4096);
    EXPECT_EQ(sim_memory()[0x462], 0);
    EXPECT_EQ(bda16(0x60), 0x0607);
    EXPECT_EQ(bda16(0x63), 0x3D4);
    // Head and tail of the keyboard ring are equal, which is how an empty ring looks.
    EXPECT_EQ(bda16(0x1A), 0x1E);
    EXPECT_EQ(bda16(0x1C), 0x1E);
    EXPECT_EQ(sim_memory()[0x417], 0);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(bda16(0x50 + 2 * p), 0);
    // Steps one cell (character, then attribute) at a time through all eight pages. ASSERT ends
    // the test at the first bad cell instead of reporting thousands.
    for (int i = 0; i < 8 * 4096; i += 2) {
        ASSERT_EQ(sim_memory()[0xB8000 + i], ' ');
        ASSERT_EQ(sim_memory()[0xB8001 + i], 0x07);
    }
    uint8_t columns, page;
    EXPECT_EQ(bios_video_get_mode(&columns, &page), 3);
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(page, 0);
}

// One scroll call and the screen it must leave. The rectangle includes its bottom and right edges,
// and a line count of 0, or one above the rectangle's height, blanks all of it.
struct scroll_case {
    bool up;
    uint8_t lines, top, left, bottom, right;
    std::vector<std::string> rows;  // rows 0-4, columns 0-5 afterwards
};

// Before: row r holds "r" repeated in columns 0-5 ('0'..'4').
const scroll_case scroll_cases[] = {
    {true, 1, 1, 1, 3, 4, {"000000", "122221", "233332", "3    3", "444444"}},
    {true, 0, 1, 1, 3, 4, {"000000", "1    1", "2    2", "3    3", "444444"}},
    {true, 9, 1, 1, 3, 4, {"000000", "1    1", "2    2", "3    3", "444444"}},
    {false, 1, 1, 1, 3, 4, {"000000", "1    1", "211112", "322223", "444444"}},
    {true, 2, 0, 0, 4, 5, {"222222", "333333", "444444", "      ", "      "}},
    {false, 2, 0, 0, 4, 5, {"      ", "      ", "000000", "111111", "222222"}},
    {true, 1, 3, 2, 1, 4, {"000000", "111111", "222222", "333333", "444444"}},  // top > bottom
};

class bios_scroll : public machine, public ::testing::WithParamInterface<scroll_case> {};

// Each row starts filled with its own digit, so the text afterwards shows which row every line
// came from. Scrolling rows 1-3, columns 1-4 up by one turns row 1 into "122221": the edges keep
// their 1 and the middle comes from row 2.
TEST_P(bios_scroll, rectangles) {
    const scroll_case& c = GetParam();
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 6; ++col) sim_set_cell(r, col, (uint8_t)('0' + r), 0x07);
    if (c.up)
        bios_video_scroll_up(c.lines, 0x5A, c.top, c.left, c.bottom, c.right);
    else
        bios_video_scroll_down(c.lines, 0x5A, c.top, c.left, c.bottom, c.right);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(sim_row_text(r).substr(0, 6), c.rows[r]) << r;
        // The rows held no spaces before the call, so a space can only be a cell the scroll
        // blanked, and it must carry the fill attribute 0x5A rather than the old 0x07.
        for (int col = 0; col < 6; ++col)
            if (sim_char(r, col) == ' ') {
                EXPECT_EQ(sim_attr(r, col), 0x5A);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(cases, bios_scroll, ::testing::ValuesIn(scroll_cases));

TEST_F(machine, scroll_fills_with_the_attribute_and_clips_to_the_screen) {
    // Zero lines blanks the whole rectangle. Bottom and right of 200 lie far off the screen, so
    // the fill has to stop at row 24, column 79, while the neighbours above and to the left keep
    // 0x07.
    bios_video_scroll_up(0, 0x1E, 20, 70, 200, 200);
    EXPECT_EQ(sim_attr(24, 79), 0x1E);
    EXPECT_EQ(sim_attr(20, 70), 0x1E);
    EXPECT_EQ(sim_attr(19, 79), 0x07);
    EXPECT_EQ(sim_attr(20, 69), 0x07);
    // Byte 4000 is where a 25th row, counted from 0, would begin, so a fill that ran past the last
    // visible row would change the attribute here.
    EXPECT_EQ(sim_memory()[0xB8000 + 4000 + 1], 0x07);  // page 1 untouched
}

TEST_F(machine, read_and_write_cells_at_the_cursor) {
    bios_video_set_cursor(0, 3, 78);
    // Four copies from column 78 do not fit on row 3: two land there and the other two go on at
    // the start of row 4.
    bios_video_write_cell(0, 'W', 0x4F, 4);
    EXPECT_EQ(sim_row_text(3).substr(78), "WW");
    EXPECT_EQ(sim_row_text(4).substr(0, 3), "WW ");
    // The attribute is the high byte and the character the low one.
    EXPECT_EQ(bios_video_read_cell(0), 0x4F00 | 'W');
    int r, c;
    sim_cursor(&r, &c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(3, 78));  // 09h leaves the cursor
    bios_video_set_cursor(0, 24, 79);
    // Only one of the 50 copies has a cell left. The checks below look at the first cell of page 1
    // and at the first cell past the visible rows.
    bios_video_write_cell(0, 'E', 0x07, 50);  // stops at the end of the page
    EXPECT_EQ(sim_memory()[0xB8000 + 4096], ' ');
    EXPECT_EQ(sim_memory()[0xB8000 + 4000], ' ');
}

TEST_F(machine, teletype_bell_beeps_and_stays) {
    bios_video_set_cursor(0, 5, 5);
    bios_video_teletype(7);
    bios_video_teletype(7);
    EXPECT_EQ(sim_beeps(), 2);
    int r, c;
    sim_cursor(&r, &c);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(5, 5));
    EXPECT_EQ(sim_char(5, 5), ' ');
}

// Each page keeps its own cursor position, while the shape is shared: page 1 reports the reset's
// 0x0607, and a shape set once is then read back through page 0.
TEST_F(machine, pages_and_cursors) {
    bios_video_set_cursor(1, 10, 20);
    bios_video_set_cursor(0, 2, 3);
    uint8_t r, c;
    uint16_t shape;
    bios_video_get_cursor(1, &r, &c, &shape);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair((uint8_t)10, (uint8_t)20));
    EXPECT_EQ(shape, 0x0607);
    bios_video_set_cursor_shape(0x2000);
    bios_video_get_cursor(0, &r, &c, &shape);
    EXPECT_EQ(shape, 0x2000);
    bios_video_set_page(1);
    EXPECT_EQ(sim_active_page(), 1);
    EXPECT_EQ(bda16(0x4E), 4096);
    // Page 1's cursor was put at row 10, column 20 before the page was shown, so the character
    // lands at 4096 + (10 * 80 + 20) * 2 = 4096 + 1640.
    bios_video_teletype('P');  // teletype writes on the active page
    EXPECT_EQ(sim_char(10, 20, 1), 'P');
    EXPECT_EQ(sim_memory()[0xB8000 + 4096 + (10 * 80 + 20) * 2], 'P');
    // Setting a mode goes back to page 0, homes the cursors and clears the pages that are not
    // shown too, so the P on page 1 is gone.
    bios_video_set_mode(3);
    EXPECT_EQ(sim_active_page(), 0);
    bios_video_get_cursor(1, &r, &c, &shape);
    EXPECT_EQ(std::make_pair(r, c), std::make_pair((uint8_t)0, (uint8_t)0));
    EXPECT_EQ(sim_char(10, 20, 1), ' ');
}

// A mode with the width and the text memory address it must give. A base of 0 marks a graphics
// mode, which takes the other branch of the test.
struct mode_case {
    uint8_t mode;
    uint8_t columns;
    uint32_t base;
};

class video_modes : public machine, public ::testing::WithParamInterface<mode_case> {};

TEST_P(video_modes, set_mode) {
    const mode_case& m = GetParam();
    // Leaves a character with a changed attribute at the top left, so the checks after the mode
    // set prove that the screen was cleared.
    sim_set_cell(0, 0, 'x', 0x1E);
    bios_video_set_mode(m.mode);
    uint8_t columns, page;
    EXPECT_EQ(bios_video_get_mode(&columns, &page), m.mode);
    EXPECT_EQ(columns, m.columns);
    EXPECT_EQ(sim_video_mode(), m.mode);
    if (m.base) {
        EXPECT_EQ(sim_memory()[m.base], ' ');
        EXPECT_EQ(sim_memory()[m.base + 1], 0x07);
        sim_set_cell(1, 1, 'q', 0x70);
        // The row stride must follow the mode: cell (1, 1) is at byte 82 with 40 columns and at
        // byte 162 with 80.
        EXPECT_EQ(sim_memory()[m.base + (1 * m.columns + 1) * 2], 'q');
    } else {
        EXPECT_EQ(sim_memory()[0xB8000], 0);  // graphics: cleared to 0
        EXPECT_EQ(bios_video_read_cell(0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(modes, video_modes,
                         ::testing::Values(mode_case{0, 40, 0xB8000}, mode_case{1, 40, 0xB8000},
                                           mode_case{2, 80, 0xB8000}, mode_case{3, 80, 0xB8000},
                                           mode_case{7, 80, 0xB0000}, mode_case{4, 40, 0}));

TEST_F(machine, mode_set_with_bit_7_keeps_the_screen) {
    sim_set_cell(0, 0, 'k', 0x1E);
    // 0x83 is mode 3 with bit 7 set, which asks for the mode without clearing the screen.
    bios_video_set_mode(0x83);
    EXPECT_EQ(sim_char(0, 0), 'k');
}

// ---- Keyboard -----------------------------------------------------------

TEST_F(machine, the_ring_holds_15_keys_and_wraps) {
    // The ring has 16 slots, but one stays empty, since a full ring would otherwise have equal
    // head and tail and look empty. The 16th key is therefore refused.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(sim_push_key((uint16_t)(0x1000 + i)));
    EXPECT_FALSE(sim_push_key(0x2000));
    EXPECT_EQ(sim_keys_waiting(), 15);
    // Takes one key and adds one in each round, so the ring stays full while head and tail go
    // round the 16 slots more than twice.
    for (int round = 0; round < 40; ++round) {
        uint16_t code;
        // Checking hands out the next code without removing it, so the read that follows must
        // return the same one.
        ASSERT_TRUE(bios_key_check(&code));
        EXPECT_EQ(bios_key_read(), code);
        EXPECT_TRUE(sim_push_key((uint16_t)(0x3000 + round)));
        EXPECT_EQ(sim_keys_waiting(), 15);
    }
}

TEST_F(machine, keys_stuffed_into_the_data_area_are_read) {
    // What a program stuffing the ring directly does.
    uint16_t tail = bda16(0x1C);
    sim_memory()[0x400 + tail] = 0x0D;
    sim_memory()[0x401 + tail] = 0x1C;
    // Moves the tail past the new word, after the word is in place. Writing the low byte alone is
    // enough because the tail goes from 0x1E to 0x20, with no carry and no wrap.
    sim_memory()[0x41C] = (uint8_t)(tail + 2);
    EXPECT_EQ(bios_key_read(), 0x1C0D);
}

// A character and the key code it must become: scan code in the high byte, character in the low
// byte. Shifted and unshifted forms share the scan code, as 0x1E61 and 0x1E41 do, and '\n' gives
// the same code as '\r'.
struct text_key_case {
    char ch;
    uint16_t code;
};

class push_text : public machine, public ::testing::WithParamInterface<text_key_case> {};

TEST_P(push_text, codes) {
    char s[2] = {GetParam().ch, 0};
    sim_push_text(s);
    EXPECT_EQ(bios_key_read(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(keys, push_text,
                         ::testing::Values(text_key_case{'a', 0x1E61}, text_key_case{'A', 0x1E41},
                                           text_key_case{'1', 0x0231}, text_key_case{'!', 0x0221},
                                           text_key_case{' ', 0x3920}, text_key_case{'\r', 0x1C0D},
                                           text_key_case{'\n', 0x1C0D}, text_key_case{'\b', 0x0E08},
                                           text_key_case{27, 0x011B}, text_key_case{'\\', 0x2B5C},
                                           text_key_case{'/', 0x352F}, text_key_case{1, 0x1E01}));

// Scan codes as the keyboard sends them, the key codes they must leave in the ring, and the shift
// flags at the end. A release is the press code with bit 7 set: 0x2A goes down and 0xAA comes up.
// In the flags, 1 is Right Shift, 2 Left Shift, 4 Ctrl and 8 Alt.
struct scan_case {
    std::vector<uint8_t> scans;
    std::vector<uint16_t> codes;
    uint8_t flags;
};

const scan_case scan_cases[] = {
    {{0x1E, 0x9E}, {0x1E61}, 0x00},
    {{0x2A, 0x30, 0xB0}, {0x3042}, 0x02},
    {{0x2A, 0x38, 0x30}, {0x3000}, 0x0A},  // Left Shift + Alt + B
    {{0x2A, 0x38, 0xB8, 0xAA, 0x30}, {0x3062}, 0x00},
    {{0x36, 0x02}, {0x0221}, 0x01},
    {{0x1D, 0x2E}, {0x2E03}, 0x04},
    {{0x48, 0x3B, 0x1C, 0x01}, {0x4800, 0x3B00, 0x1C0D, 0x011B}, 0x00},
};

class keyboard_interrupt : public machine, public ::testing::WithParamInterface<scan_case> {};

TEST_P(keyboard_interrupt, bios_handler_stores_codes_and_shift_flags) {
    const scan_case& c = GetParam();
    // Shift, Ctrl and Alt change the flags but store no code. With 0x2A, 0x38, 0xB8, 0xAA, 0x30
    // both keys are up again before B, so the result is a plain 0x3062 and flags of 0.
    for (uint8_t s : c.scans) sim_key_scan(s);
    EXPECT_EQ(bios_key_shift_flags(), c.flags);
    std::vector<uint16_t> codes;
    uint16_t code;
    sim_set_idle_hook([] { return true; });
    while (bios_key_check(&code)) codes.push_back(bios_key_read());
    EXPECT_EQ(codes, c.codes);
}

INSTANTIATE_TEST_SUITE_P(scans, keyboard_interrupt, ::testing::ValuesIn(scan_cases));

// A program's own handler for interrupt 9 reads the scan code, then calls the handler it replaced,
// which still has to store the key.
TEST_F(machine, a_hooked_keyboard_interrupt_sees_port_60_and_chains) {
    // Fetched before the vector is replaced: read afterwards, it would be the new handler's own
    // address, and the chain would call itself.
    far_ptr old = dos_get_vector(9);
    std::vector<uint8_t> seen;
    far_ptr mine = sim_bind_handler([&] {
        seen.push_back(port_in(0x60));
        // The handler runs with interrupts off, and they must be on again once the key has been
        // handled.
        EXPECT_FALSE(sim_interrupts_enabled());
        sim_call_address(old);
    });
    EXPECT_TRUE(sim_address_bound(mine));
    EXPECT_FALSE(sim_address_bound(old));
    dos_set_vector(9, mine);
    EXPECT_EQ(dos_get_vector(9).offset, mine.offset);
    EXPECT_EQ(dos_get_vector(9).segment, mine.segment);
    // A vector takes four bytes, offset first and then segment, so the segment of vector 9 is at 9
    // * 4 + 2 = 38.
    EXPECT_EQ(sim_memory()[9 * 4 + 2] | sim_memory()[9 * 4 + 3] << 8, mine.segment);
    sim_key_scan(0x30);
    EXPECT_EQ(seen, std::vector<uint8_t>{0x30});
    EXPECT_EQ(bios_key_read(), 0x3062);
    EXPECT_TRUE(sim_interrupts_enabled());
}

TEST_F(machine, interrupt_flag_gates_hardware_interrupts) {
    int runs = 0;
    dos_set_vector(0x0B, sim_bind_handler([&] { ++runs; }));
    // Returns the flags as they were before interrupts went off. Bit 0x200 is the interrupt flag,
    // still set in this copy.
    uint32_t flags = cpu_disable_interrupts();
    EXPECT_NE(flags & 0x200, 0u);
    EXPECT_FALSE(sim_interrupts_enabled());
    // Acts as a hardware interrupt, so it is dropped while interrupts are off. It is not kept for
    // later either: the count after the last call is 2, not 3.
    sim_call_vector(0x0B);
    EXPECT_EQ(runs, 0);
    sim_software_interrupt(0x0B);  // INT n is not gated
    EXPECT_EQ(runs, 1);
    // A nested disable saves flags with the bit already clear, so restoring them leaves interrupts
    // off. Only restoring the outer copy turns them on, which is why nested sections must restore
    // and not simply enable.
    uint32_t inner = cpu_disable_interrupts();
    EXPECT_EQ(inner & 0x200, 0u);
    cpu_restore_flags(inner);
    EXPECT_FALSE(sim_interrupts_enabled());
    cpu_restore_flags(flags);
    EXPECT_TRUE(sim_interrupts_enabled());
    sim_call_vector(0x0B);
    EXPECT_EQ(runs, 2);
    cpu_disable_interrupts();
    cpu_enable_interrupts();
    EXPECT_TRUE(sim_interrupts_enabled());
}

TEST_F(machine, bindings_end_with_a_reset) {
    // An address from before a reset no longer leads to its handler, so handlers have to be bound
    // again after each reset.
    far_ptr a = sim_bind_handler([] {});
    sim_reset();
    EXPECT_FALSE(sim_address_bound(a));
}

TEST_F(machine, ports_claimed_by_devices) {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    sim_port_device d;
    // Answers with the low byte of the port number, so reading 0x3FD gives 0xFD and shows that the
    // device receives the full port, not an offset into its range.
    d.read = [](uint16_t port) { return (uint8_t)(port & 0xFF); };
    d.write = [&](uint16_t port, uint8_t v) { writes.push_back({port, v}); };
    sim_attach_ports(0x3F8, 0x3FF, d);
    EXPECT_EQ(port_in(0x3FD), 0xFD);
    port_out(0x3F8, 0x42);
    EXPECT_EQ(writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x3F8, 0x42}}));
    EXPECT_EQ(port_in(0x300), 0xFF);  // nobody there
}

TEST_F(machine, the_tick_hook_runs_on_program_calls_and_time) {
    int calls = 0;
    sim_set_tick_hook([&] { ++calls; });
    bios_key_shift_flags();
    // The number of hook runs within a program call is left open, at least one, whereas advancing
    // by 1000 us must run it exactly once.
    EXPECT_GE(calls, 1);
    int before = calls;
    sim_advance_us(1000);
    EXPECT_EQ(calls, before + 1);
}

// ---- Time ---------------------------------------------------------------

TEST_F(machine, the_clock_starts_at_saturday_1_july_1989_13_05_09) {
    dos_datetime t;
    dos_get_datetime(&t);
    EXPECT_EQ(t.year, 1989);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 1);
    // Weekdays count from Sunday as 0, so Saturday is 6.
    EXPECT_EQ(t.weekday, 6);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    // 47109 s after midnight at 1193182 / 65536 ticks a second.
    EXPECT_NEAR((double)bios_ticks(), 47109.0 * 1193182 / 65536, 1.0);
    // The tick count is a 32-bit value in the data area, low word at 0x6C and high word at 0x6E.
    EXPECT_EQ(bios_ticks(), (uint32_t)(bda16(0x6C) | bda16(0x6E) << 16));
}

TEST_F(machine, ticks_follow_virtual_time) {
    uint32_t t0 = bios_ticks();
    sim_advance_us(10000000);
    // Ten seconds at about 18.2 ticks a second; the margin of one covers where in a tick the count
    // began.
    EXPECT_NEAR((double)(bios_ticks() - t0), 182.0, 1.0);
    // Every program call costs time, so a busy wait ends.
    uint32_t t1 = bios_ticks();
    // The limit makes a clock that stands still fail the test instead of hanging it.
    long calls = 0;
    while (bios_ticks() == t1) ASSERT_LT(++calls, 1000000);
}

// A start time, the seconds to let pass, and the date, weekday and time expected then.
struct date_case {
    int y, mo, d, h, mi, s;
    uint64_t advance_s;
    int ey, emo, ed, eweekday, eh, emi, es;
};

// The first case adds 1 h 1 min 1 s to 13:05:09 and gets 14:06:10. The others cross midnight, a
// year's end, a leap day (2000 has one) and the end of a February without one; the last lets no
// time pass and checks the weekday alone.
const date_case date_cases[] = {
    {1989, 7, 1, 13, 5, 9, 3661, 1989, 7, 1, 6, 14, 6, 10},
    {1989, 7, 1, 23, 59, 59, 2, 1989, 7, 2, 0, 0, 0, 1},
    {1999, 12, 31, 23, 59, 59, 2, 2000, 1, 1, 6, 0, 0, 1},
    {2000, 2, 28, 23, 59, 59, 2, 2000, 2, 29, 2, 0, 0, 1},
    {1990, 2, 28, 12, 0, 0, 86400, 1990, 3, 1, 4, 12, 0, 0},
    {2026, 12, 22, 8, 0, 0, 0, 2026, 12, 22, 2, 8, 0, 0},
};

class dos_clock : public machine, public ::testing::WithParamInterface<date_case> {};

TEST_P(dos_clock, advances_with_virtual_time) {
    const date_case& c = GetParam();
    sim_set_datetime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    // The seconds are held in 64 bits because a day is 86,400,000,000 us, more than 32 bits can
    // hold.
    sim_advance_us(c.advance_s * 1000000);
    dos_datetime t;
    dos_get_datetime(&t);
    EXPECT_EQ(t.year, c.ey);
    EXPECT_EQ(t.month, c.emo);
    EXPECT_EQ(t.day, c.ed);
    EXPECT_EQ(t.weekday, c.eweekday);
    EXPECT_EQ(t.hour, c.eh);
    EXPECT_EQ(t.minute, c.emi);
    EXPECT_EQ(t.second, c.es);
}

INSTANTIATE_TEST_SUITE_P(dates, dos_clock, ::testing::ValuesIn(date_cases));

TEST_F(machine, midnight_rolls_the_ticks_over_and_sets_the_flag) {
    sim_set_datetime(1989, 7, 1, 23, 59, 59);
    // 0x1800B0 is 1573040, the ticks in a day. One second before midnight is about 18 ticks short
    // of it, within the 20 allowed.
    EXPECT_GT(bios_ticks(), 0x1800B0u - 20);
    EXPECT_EQ(sim_memory()[0x470], 0);
    sim_advance_us(2000000);
    EXPECT_LT(bios_ticks(), 25u);  // about a second after midnight
    // The flag at 0x470 records that midnight has passed, and the tick read just above must not
    // have cleared it.
    EXPECT_EQ(sim_memory()[0x470], 1);
}

TEST_F(machine, real_time_follows_the_host_clock) {
    sim_use_real_time(true);
    uint64_t t0 = sim_now_us();
    usleep(30000);
    bios_ticks();
    // A lower bound only, since the host may sleep longer than asked.
    EXPECT_GE(sim_now_us() - t0, 30000u);
    // The host's date read on either side of the call: midnight may pass
    // in between, and the date is then one of the two.
    auto host_date = [](time_t at) {
        struct tm lt;
        localtime_r(&at, &lt);
        // tm_year counts from 1900 and tm_mon from 0. The numbers are not padded, to match the
        // string built from the DOS date below.
        return std::to_string(lt.tm_year + 1900) + "-" + std::to_string(lt.tm_mon + 1) + "-" +
               std::to_string(lt.tm_mday);
    };
    time_t before = time(nullptr);
    dos_datetime t;
    dos_get_datetime(&t);
    time_t after = time(nullptr);
    std::string date = std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
    EXPECT_TRUE(date == host_date(before) || date == host_date(after))
        << date << " is neither " << host_date(before) << " nor " << host_date(after);
}

}  // namespace
