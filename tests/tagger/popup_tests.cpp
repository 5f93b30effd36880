// The pop-up's screens cell by cell: help bar, row cursor, K and ESC, the
// page, mode and cursor-shape cases.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

const char help_text[] =
    "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  \x19\x18  <<==";

// Index 0 is screen row 1. The cell checks count from 0 like this list, cursor_row_now counts from
// 1.
const std::vector<std::string> listing = {
    "FILE AREA 3",
    "bimod120.zip 98304  11-15-89  Bidirectional transfer",
    "tlx340.arc   65536  10-02-89  Terminal program",
    "readme.txt    1234  12-01-89  Read this first",
    "readme.txt    1234  12-01-89  Read this first",
};

class popup : public orblax_fixture {
protected:
    void SetUp() override {
        orblax_fixture::SetUp();
        fill_screen_with_listing(listing);
        // Something on row 25 that the help bar covers, and column 80.
        for (int c = 0; c < 80; ++c) sim_set_cell(24, c, (uint8_t)('a' + c % 26), 0x4E);
        ASSERT_EQ(load_orblax(), 0);
        // Away from the pop-up's starting corner, so that a cursor not put back would show.
        bios_video_set_cursor(0, 12, 34);
    }
    // Queues two waits, the chord and then a timer tick, so that the steps added after it meet the
    // open pop-up.
    void pop_up() {
        hot_key();
        tick();
    }
};

TEST_F(popup, help_bar_on_row_25_and_the_row_cursor_at_row_1) {
    snapshot before = take_snapshot();
    pop_up();
    // The snapshot is captured by value because it shows the screen before the pop-up, while the
    // check runs later.
    at_wait([this, before] {
        ASSERT_EQ(sizeof help_text - 1, 79u);
        for (int c = 0; c < 79; ++c) {
            EXPECT_EQ(sim_char(24, c), (uint8_t)help_text[c]) << "column " << c + 1;
            EXPECT_EQ(sim_attr(24, c), 0x1F) << "column " << c + 1;
        }
        EXPECT_EQ(sim_char(24, 79), before.screen.ch[24][79]);
        EXPECT_EQ(sim_attr(24, 79), 0x4E);
        snapshot now = take_snapshot();
        EXPECT_TRUE(rows_match(before.screen, now.screen, 1, 24));
        EXPECT_EQ(cursor_row_now(), 1);
        EXPECT_EQ(cursor_col_now(), 1);
    });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
}

TEST_F(popup, the_row_cursor_stays_within_rows_1_to_24) {
    pop_up();
    key(key_up);
    at_wait([this] { EXPECT_EQ(cursor_row_now(), 1); });
    // From row 1, 23 steps reach row 24; the extra one below must not go on to the help bar on row
    // 25.
    key(key_down, 23);
    at_wait([this] { EXPECT_EQ(cursor_row_now(), 24); });
    key(key_down);
    at_wait([this] { EXPECT_EQ(cursor_row_now(), 24); });
    key(key_up, 2);
    at_wait([this] {
        EXPECT_EQ(cursor_row_now(), 22);
        EXPECT_EQ(cursor_col_now(), 1);
    });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
}

TEST_F(popup, k_after_tags_restores_every_cell_and_the_cursor) {
    snapshot before = take_snapshot();
    pop_up();
    key(key_down);
    // The first tag moves the cursor down a row, so the second space tags TLX340.ARC.
    key(key_space, 2);
    at_wait([this] { EXPECT_EQ(sim_attr(1, 0), 0x0C); });
    key(key_upper_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    snapshot after = take_snapshot();
    EXPECT_TRUE(screens_match(before.screen, after.screen));
    EXPECT_EQ(after.row, 12);
    EXPECT_EQ(after.col, 34);
    EXPECT_EQ(after.shape, before.shape);
    // K takes back the screen only: both entries stay in the file.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("BIMOD120.ZIP") + download_entry("TLX340.ARC  "));
    EXPECT_FALSE(sim_resident_removed(0));
}

TEST_F(popup, the_next_popup_after_k_starts_again_at_row_1) {
    pop_up();
    key(key_down, 3);
    key(key_k);
    pop_up();
    at_wait([this] { EXPECT_EQ(cursor_row_now(), 1); });
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_resident_popups(0), 2);
    // Row 1 reads FILE AREA 3, and AREA 3 after the blank is not saved. A cursor left on row 4
    // would have given README.TXT instead.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("FILE"));
}

TEST_F(popup, esc_leaves_the_confirmations_and_restores_row_25) {
    snapshot before = take_snapshot();
    pop_up();
    key(key_down, 3);
    key(key_space);
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    snapshot after = take_snapshot();
    EXPECT_EQ(sim_row_text(3).substr(0, 19), "README.TXT    <<===");
    for (int c = 0; c < 19; ++c) EXPECT_EQ(sim_attr(3, c), 0x0C) << c;
    // The confirmation covers 19 columns. The listing row has 45 characters, so its last 26 and 35
    // blanks make up the other 61.
    EXPECT_EQ(sim_row_text(3).substr(19), listing[3].substr(19) + std::string(80 - listing[3].size(), ' '));
    EXPECT_TRUE(rows_match(before.screen, after.screen, 25, 25));
    EXPECT_TRUE(sim_resident_removed(0));
    EXPECT_EQ(after.row, 12);
    EXPECT_EQ(after.col, 34);
}

TEST_F(popup, r_then_k_restores_the_screen_and_removes_orblax) {
    snapshot before = take_snapshot();
    pop_up();
    key(key_space);
    key(key_r);
    // R by itself must not remove ORBLAX yet; the removal is looked for after K and a tick.
    at_wait([] { EXPECT_FALSE(sim_resident_removed(0)); });
    key(key_k);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_TRUE(screens_match(before.screen, take_snapshot().screen));
    EXPECT_TRUE(sim_resident_removed(0));
}

TEST_F(popup, keys_outside_the_table_change_nothing) {
    pop_up();
    // Shared, since the first queued check fills it during the run and the second reads it from a
    // closure of its own.
    auto during = std::make_shared<snapshot>();
    at_wait([this, during] { *during = take_snapshot(); });
    key(0x2D78);  // x
    key(0x3B00);  // F1
    key(0x4B00);  // Left arrow
    hot_key();
    at_wait([this, during] {
        snapshot now = take_snapshot();
        EXPECT_TRUE(screens_match(during->screen, now.screen));
        EXPECT_EQ(now.row, during->row);
        EXPECT_EQ(now.col, during->col);
        EXPECT_EQ(sim_keys_waiting(), 0);
    });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    // Just the closing q: no key pressed in the pop-up leaked through to the foreground program.
    EXPECT_EQ(received.size(), 1u);
    EXPECT_FALSE(has_file("BIMODEM.PTH"));
}

TEST_F(popup, tags_on_rows_5_and_24) {
    sim_set_cell(23, 0, 'z', 0x07);
    sim_set_cell(23, 1, '.', 0x07);
    sim_set_cell(23, 2, 'z', 0x07);
    pop_up();
    key(key_down, 4);
    key(key_space);
    at_wait([this] {
        EXPECT_EQ(sim_row_text(4).substr(0, 19), "README.TXT    <<===");
        EXPECT_EQ(cursor_row_now(), 6);
        EXPECT_EQ(cursor_col_now(), 1);
    });
    // The cursor stands on row 6 after the first tag, and 6 + 18 = 24.
    key(key_down, 18);
    key(key_space);
    at_wait([this] {
        // Rows 1-24 moved up: the tagged row and its confirmation on row 23,
        // a blank row 24 with the cursor, row 25 untouched.
        EXPECT_EQ(sim_row_text(22).substr(0, 19), "Z.Z           <<===");
        EXPECT_EQ(sim_row_text(23), std::string(80, ' '));
        // The scroll carries the older confirmation up as well, from index 4 to index 3.
        EXPECT_EQ(sim_row_text(3).substr(0, 19), "README.TXT    <<===");
        EXPECT_EQ(sim_char(24, 0), '=');
        EXPECT_EQ(cursor_row_now(), 24);
    });
    // The blank row 24 names nothing: marked, and nothing appended.
    key(key_space);
    at_wait([this] { EXPECT_EQ(sim_row_text(22).substr(0, 19), "NO NAME!      <<=!="); });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("README.TXT  ") + download_entry("Z.Z"));
}

TEST_F(popup, monochrome_mode_7_cursor_shape_comes_back_as_found) {
    sim_set_video_mode(7);
    fill_screen_with_listing(listing);
    // The BIOS data area holds the cursor shape at 40:60, end line first, so these two bytes read
    // back as 0607h.
    sim_memory()[0x460] = 0x07;
    sim_memory()[0x461] = 0x06;
    pop_up();
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_memory()[0x461] << 8 | sim_memory()[0x460], 0x0607);
    EXPECT_EQ(sim_video_mode(), 7);
}

TEST_F(popup, a_screen_on_page_1_is_worked_on_where_it_is_shown) {
    screen_model page_0 = screen_model::of_sim(0);
    bios_video_set_page(1);
    fill_screen_with_listing({"page1.zip   1024  12-22-89  On page 1"});
    // The listing was drawn on page 0, so it is copied to page 1 and page 0 then gets its saved
    // cells back. The pages must differ for the checks to tell them apart.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) sim_set_cell(r, c, sim_char(r, c, 0), sim_attr(r, c, 0), 1);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) sim_set_cell(r, c, page_0.ch[r][c], page_0.attr[r][c], 0);
    // A different place on each page, so that a cursor restored on the wrong page would show.
    bios_video_set_cursor(1, 10, 10);
    bios_video_set_cursor(0, 3, 4);
    pop_up();
    at_wait([this] {
        EXPECT_EQ(sim_active_page(), 1);
        EXPECT_EQ(sim_char(24, 0, 1), '=');
        int r, c;
        sim_cursor(&r, &c, 1);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(c, 0);
    });
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("PAGE1.ZIP   "));
    EXPECT_EQ(sim_active_page(), 1);
    EXPECT_TRUE(screens_match(page_0, screen_model::of_sim(0)));
    int r, c;
    sim_cursor(&r, &c, 1);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(c, 10);
    sim_cursor(&r, &c, 0);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 4);
}

TEST_F(popup, a_hidden_cursor_stays_hidden_while_the_arrows_and_tags_work) {
    // Bit 5 of the start line hides the cursor; neither a move nor a tag may write a visible shape
    // over it.
    bios_video_set_cursor_shape(0x2000);
    pop_up();
    key(key_down, 3);
    at_wait([this] {
        EXPECT_EQ(cursor_row_now(), 4);
        EXPECT_EQ(sim_memory()[0x461] << 8 | sim_memory()[0x460], 0x2000);
    });
    key(key_space);
    at_wait([] { EXPECT_EQ(sim_memory()[0x461] << 8 | sim_memory()[0x460], 0x2000); });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_memory()[0x461] << 8 | sim_memory()[0x460], 0x2000);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("README.TXT  "));
}

}  // namespace
