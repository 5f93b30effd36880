// The pop-up over the screen the display shows: 28, 43 and 50 rows, another
// display page, a display start moved through the CRT controller; and the
// screens it refuses with a beep, never showing or tagging cells the user
// does not see.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

// Draws a known file list on the part of text memory the display shows, opens the pop-up over it
// and checks the help bar, row cursor, tags and restored cells. A shown_case may first change the
// font, page or display start, and the helpers follow it through shown_address. SetUp queues the
// hot key and a tick, and the tests add keys and checks before run_foreground plays them. On
// refused screens the pop-up must beep and leave screen, cursor and later keys alone.
const char help_text[] =
    "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  \x19\x18  <<==";

// The CRT controller's display start, in cells, as a program that scrolls
// its terminal in hardware sets it: the BIOS is not told.
void move_display_start(uint16_t cells) {
    // Port 0x3D4 selects the register and 0x3D5 writes it, high byte first. A start of 30 * 80 =
    // 2400 cells is 0x0960, sent as 0x09 and 0x60.
    port_out(0x3D4, 0x0C);
    port_out(0x3D5, (uint8_t)(cells >> 8));
    port_out(0x3D4, 0x0D);
    port_out(0x3D5, (uint8_t)cells);
}

void fifty_rows() { sim_video_load_rom_font(0x12); }

struct shown_case {
    const char* name;
    std::function<void()> set_up;  // the screen as the terminal program leaves it
    int rows;
    int shift;                     // the page's BIOS row shown as row 1
};

const shown_case shown_cases[] = {
    {"rows_25", [] {}, 25, 0},
    {"rows_28_from_the_8x14_font", [] { sim_video_load_rom_font(0x11); }, 28, 0},
    {"rows_43_from_350_lines_and_the_8x8_font",
     [] {
         sim_video_select_scan_lines(350);
         sim_set_video_mode(3);
         sim_video_load_rom_font(0x12);
     },
     43, 0},
    {"rows_50_from_the_8x8_font", fifty_rows, 50, 0},
    {"page_1", [] { bios_video_set_page(1); }, 25, 0},
    {"page_1_of_50_rows",
     [] {
         fifty_rows();
         bios_video_set_page(1);
     },
     50, 0},
    {"page_1_on_an_ega",
     [] {
         sim_set_video_adapter(sim_ega);
         bios_video_set_page(1);
     },
     25, 0},
    {"display_start_moved_30_rows", [] { move_display_start(30 * 80); }, 25, 30},
    {"mode_3_set_keeping_video_memory", [] { bios_video_set_mode(0x83); }, 25, 0},
    {"display_start_moved_100_rows_of_50",
     [] {
         fifty_rows();
         move_display_start(100 * 80);
     },
     50, 100},
};

// What a row of the terminal screen shows: rows above the last a file
// list, the last row something the help bar covers.
std::string listed_name(int row) {  // 1-based
    char name[24];
    std::snprintf(name, sizeof name, "ROW%02d.ZIP", row);
    return name;
}

uint32_t shown_address(int row, int col) {  // 0-based, from the display start
    // A cell is two bytes, the character and then its attribute. With the display start at 2400,
    // the first cell is at 0xB8000 + 4800 = 0xB92C0.
    return 0xB8000 + ((uint32_t)sim_display_start() + (uint32_t)(row * 80 + col)) * 2;
}

// Writes relative to the current display start, so a set-up that moves the picture must come first
// if the list is to be seen.
void fill_shown_screen(int rows) {
    for (int r = 0; r < rows; ++r) {
        std::string text = listed_name(r + 1) + "    2048  12-22-89  A file";
        for (int c = 0; c < 80; ++c) {
            bool last = r == rows - 1;
            uint8_t ch = last ? (uint8_t)('a' + c % 26) : c < (int)text.size() ? (uint8_t)text[c] : ' ';
            sim_memory()[shown_address(r, c)] = ch;
            sim_memory()[shown_address(r, c) + 1] = last ? 0x4E : 0x07;
        }
    }
}

// Takes the whole 32 KB text buffer, attributes and hidden pages included, so a stray write
// outside the shown rows is noticed too.
std::string video_memory() {
    return std::string((const char*)sim_memory() + 0xB8000, 0x8000);
}

struct bios_cursor {
    int row, col;
    uint16_t shape;
    bool operator==(const bios_cursor& o) const { return row == o.row && col == o.col && shape == o.shape; }
};

bios_cursor cursor_of(int page) {
    bios_cursor c;
    sim_cursor(&c.row, &c.col, page);
    c.shape = (uint16_t)(sim_memory()[0x460] | sim_memory()[0x461] << 8);
    return c;
}

class shown_screen_popup : public orblax_fixture, public ::testing::WithParamInterface<shown_case> {
protected:
    int rows = 25, page = 0, shift = 0;
    std::string memory_before;
    bios_cursor cursor_before{};
    uint16_t start_before = 0;

    void SetUp() override {
        orblax_fixture::SetUp();
        const shown_case& c = GetParam();
        // The set-up must precede reading the active page and drawing the list. The snapshots
        // follow loading and the cursor changes but precede the hot key, so later differences come
        // from the pop-up.
        c.set_up();
        rows = c.rows;
        shift = c.shift;
        page = sim_active_page();
        fill_shown_screen(rows);
        ASSERT_EQ(load_orblax(), 0);
        // The BIOS counts cursor rows from the start of the page, so the shift is added. In column
        // 33 the program's own cursor cannot pass for the row cursor.
        bios_video_set_cursor((uint8_t)page, (uint8_t)(shift + 7), 33);
        bios_video_set_cursor_shape(0x0D0E);
        memory_before = video_memory();
        cursor_before = cursor_of(page);
        start_before = sim_display_start();
        hot_key();
        tick();
    }

    int row_cursor() const {  // the shown row (1-based) the BIOS cursor stands on
        int r, c;
        sim_cursor(&r, &c, page);
        // The row cursor stands in column 0; any other column gives -1, which matches no row. With
        // a shift of 30, BIOS row 30 is shown row 1.
        return c == 0 ? r - shift + 1 : -1;
    }

    void expect_help_bar_on_the_last_row() const {
        for (int c = 0; c < 79; ++c) {
            EXPECT_EQ(sim_shown_char(rows - 1, c), (uint8_t)help_text[c]) << "column " << c + 1;
            EXPECT_EQ(sim_shown_attr(rows - 1, c), 0x1F) << "column " << c + 1;
        }
        // The bar ends at column 79, so column 80 keeps its old letter: 79 % 26 is 1, a 'b'.
        EXPECT_EQ(sim_shown_char(rows - 1, 79), 'a' + 79 % 26);
    }

    void expect_all_back() const {
        EXPECT_TRUE(video_memory() == memory_before) << "video memory differs after K";
        EXPECT_TRUE(cursor_of(page) == cursor_before);
        EXPECT_EQ(sim_active_page(), page);
        EXPECT_EQ(sim_display_start(), start_before);
        EXPECT_EQ(sim_rows(), rows);
    }
};

TEST_P(shown_screen_popup, help_bar_on_the_last_row_and_the_row_cursor_over_every_row_above) {
    at_wait([this] {
        expect_help_bar_on_the_last_row();
        EXPECT_EQ(sim_shown_row_text(0).substr(0, 9), listed_name(1));
        EXPECT_EQ(row_cursor(), 1);
    });
    // On 25 rows, 23 steps lead from row 1 to row 24, the last above the bar. One more Down must
    // not move onto the bar.
    key(key_down, rows - 2);
    at_wait([this] { EXPECT_EQ(row_cursor(), rows - 1); });
    key(key_down);
    at_wait([this] { EXPECT_EQ(row_cursor(), rows - 1); });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    expect_all_back();
    EXPECT_EQ(received, (std::vector<uint16_t>{key_q}));
}

TEST_P(shown_screen_popup, a_tag_on_the_last_row_above_the_help_bar_takes_the_row_shown) {
    key(key_down, rows - 2);
    key(key_space);
    at_wait([this] {
        // The rows above the help bar moved up: the confirmation one row
        // higher, a blank row under it with the cursor, the help bar kept.
        EXPECT_EQ(sim_shown_row_text(rows - 3).substr(0, 19), listed_name(rows - 1) + "     <<===");
        EXPECT_EQ(sim_shown_row_text(rows - 2), std::string(80, ' '));
        EXPECT_EQ(row_cursor(), rows - 1);
        expect_help_bar_on_the_last_row();
    });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry(listed_name(rows - 1) + "   "));
    // K also takes back the confirmation and the scrolling, so the whole buffer must equal the
    // snapshot, while the tag stays in the file.
    expect_all_back();
}

TEST_P(shown_screen_popup, esc_puts_back_the_last_row_and_leaves_the_confirmation) {
    key(key_down, 2);
    key(key_space);
    key(key_escape);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry(listed_name(3) + "   "));
    // After Esc the confirmation remains, so the whole buffer cannot match the snapshot and single
    // rows are compared instead.
    EXPECT_EQ(sim_shown_row_text(2).substr(0, 19), listed_name(3) + "     <<===");
    std::string last_row;
    for (int c = 0; c < 80; ++c) last_row += (char)('a' + c % 26);
    EXPECT_EQ(sim_shown_row_text(rows - 1), last_row);
    EXPECT_TRUE(cursor_of(page) == cursor_before);
    EXPECT_EQ(sim_display_start(), start_before);
}

INSTANTIATE_TEST_SUITE_P(screens, shown_screen_popup, ::testing::ValuesIn(shown_cases),
                         [](const ::testing::TestParamInfo<shown_case>& info) { return info.param.name; });

class fifty_row_popup : public orblax_fixture {};

TEST_F(fifty_row_popup, tags_row_40_with_that_rows_name) {
    fifty_rows();
    fill_shown_screen(50);
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_down, 39);
    key(key_space);
    at_wait([] { EXPECT_EQ(sim_row_text(39).substr(0, 19), "ROW40.ZIP     <<==="); });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ROW40.ZIP   "));
}

// Screens whose shown cells cannot be placed on whole rows of the text
// buffer, that are not 80 columns wide, or that the pop-up cannot save
// whole: the mode is never switched to make one fit.
struct refused_case {
    const char* name;
    std::function<void()> set_up;
};

const refused_case refused_cases[] = {
    {"display_start_inside_a_row", [] { move_display_start(30 * 80 + 40); }},
    {"display_start_before_the_page",
     [] {
         bios_video_set_page(1);
         move_display_start(0);
     }},
    {"display_start_beyond_the_buffer", [] { move_display_start(200 * 80); }},
    {"more_than_50_rows", [] { sim_memory()[0x484] = 59; }},
    {"132_columns", [] { sim_memory()[0x44A] = 132; }},
    {"mode_0_of_40_columns", [] { sim_set_video_mode(0); }},
    {"mode_1_of_40_columns", [] { sim_set_video_mode(1); }},
    {"mode_3_with_40_columns_in_the_bios_data", [] { sim_memory()[0x44A] = 40; }},
    {"no_heap_for_a_50_row_screen",
     [] {
         fifty_rows();
         sim_fail_alloc_after(0);
     }},
};

class refused_screen : public orblax_fixture, public ::testing::WithParamInterface<refused_case> {};

TEST_P(refused_screen, beeps_and_leaves_the_keys_and_the_screen_to_the_program) {
    fill_shown_screen(25);
    ASSERT_EQ(load_orblax(), 0);
    GetParam().set_up();
    bios_video_set_cursor(sim_active_page(), 3, 4);
    std::string before = video_memory();
    bios_cursor cursor = cursor_of(sim_active_page());
    int mode = sim_video_mode();
    hot_key();
    tick();
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_beeps(), 1);
    EXPECT_EQ(received, (std::vector<uint16_t>{key_space, key_k, key_q}));
    EXPECT_FALSE(has_file("BIMODEM.PTH"));
    EXPECT_TRUE(video_memory() == before) << "the screen was written to";
    EXPECT_TRUE(cursor_of(sim_active_page()) == cursor);
    EXPECT_EQ(sim_video_mode(), mode);
}

INSTANTIATE_TEST_SUITE_P(screens, refused_screen, ::testing::ValuesIn(refused_cases),
                         [](const ::testing::TestParamInfo<refused_case>& info) { return info.param.name; });

}  // namespace
