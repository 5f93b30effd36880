// ORBLAX's tag when the entry does not land in BIMODEM.PTH: no
// confirmation, a mark that says so with a beep, the file as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

// One down arrow from row 1 puts the pop-up's cursor on readme.txt, the entry both tests fail to
// save.
class not_saved_mark : public orblax_fixture {
protected:
    void SetUp() override {
        orblax_fixture::SetUp();
        fill_screen_with_listing({"FILE AREA 3", "readme.txt    1234  12-01-89  Read this first",
                                  "file.zip      98304 11-15-89  A file"});
        ASSERT_EQ(load_orblax(), 0);
        bios_video_set_cursor(0, 12, 34);
    }
};

TEST_F(not_saved_mark, a_read_only_path_file_gets_the_mark_and_a_beep_and_the_next_tag_saves) {
    std::string before = download_entry("OLD.ZIP");
    write_file("BIMODEM.PTH", before);
    // 01h is the DOS read-only attribute; it is set only after write_file has stored the entry
    // that must survive.
    sim_set_file_attributes("BIMODEM.PTH", 0x01);
    hot_key();
    tick();
    key(key_down);
    key(key_space);
    // The file becomes writable again: the next tag is saved as ever.
    at_wait([] { sim_set_file_attributes("BIMODEM.PTH", 0x00); });
    // The cursor moves down a row even after a tag that is not saved, so this one falls on row 3,
    // file.zip.
    key(key_space);
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    // sim_row_text counts rows from 0, so 1 is the readme.txt row.
    EXPECT_EQ(sim_row_text(1).substr(0, 19), "NOT SAVED!    <<=!=");
    for (int c = 0; c < 19; ++c) EXPECT_EQ(sim_attr(1, c), 0x4F) << c;
    EXPECT_EQ(sim_row_text(2).substr(0, 19), "FILE.ZIP      <<===");
    EXPECT_EQ(sim_beeps(), 1);
    // The failed tag must leave no bytes: FILE.ZIP's entry follows the old one directly.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), before + download_entry("FILE.ZIP    "));
}

TEST_F(not_saved_mark, a_full_drive_under_dosbox_leaves_no_partial_entry) {
    std::string before = download_entry("OLD.ZIP");
    write_file("BIMODEM.PTH", before);
    at_wait([] {
        sim_set_disk_full_style(sim_full_fails_at_close);
        sim_disk_full_after(100);
    });
    hot_key();
    tick();
    key(key_down);
    key(key_space);
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_row_text(1).substr(0, 19), "NOT SAVED!    <<=!=");
    EXPECT_EQ(sim_beeps(), 1);
    sim_disk_full_after(-1);
    // Compared with the whole earlier file, so even part of a new entry at its end fails the test.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), before);
}

}  // namespace
