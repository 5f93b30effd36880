// ORBLAX's tag when the entry does not land in BIMODEM.PTH, or when the row
// names no file: no confirmation, a mark that says so with a beep, the file
// as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tests/support/case_name.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

// Checks what a tag leaves behind when no entry can be saved: a white-on-red mark on the row, one
// beep and a BIMODEM.PTH with its old bytes. Each test queues its keys first and nothing is played
// until run_foreground, so the final screen is checked after that call and anything in mid-run
// through at_wait. The sessions end with ESC, which leaves the marks on the screen to be read. The
// read-only and full-drive tests share one listing, while the no-name tests paint their own row
// for each case.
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

// The first space tries README.TXT against the read-only file. The cursor moves on although
// nothing was saved, so the second space meets FILE.ZIP without another arrow key.
TEST_F(not_saved_mark, a_read_only_path_file_gets_the_mark_and_a_beep_and_the_next_tag_saves) {
    std::string before = download_entry("OLD.ZIP");
    write_file("BIMODEM.PTH", before);
    sim_set_file_attributes("BIMODEM.PTH", 0x01);
    hot_key();
    tick();
    key(key_down);
    key(key_space);
    // The file becomes writable again: the next tag is saved as ever.
    at_wait([] { sim_set_file_attributes("BIMODEM.PTH", 0x00); });
    key(key_space);
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_row_text(1).substr(0, 19), "NOT SAVED!    <<=!=");
    for (int c = 0; c < 19; ++c) EXPECT_EQ(sim_attr(1, c), 0x4F) << c;
    EXPECT_EQ(sim_row_text(2).substr(0, 19), "FILE.ZIP      <<===");
    // One beep for two tags: the saved one must stay silent.
    EXPECT_EQ(sim_beeps(), 1);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), before + download_entry("FILE.ZIP    "));
}

TEST_F(not_saved_mark, a_full_drive_under_dosbox_leaves_no_partial_entry) {
    std::string before = download_entry("OLD.ZIP");
    write_file("BIMODEM.PTH", before);
    // An entry takes 248 bytes, so a limit of 100 cuts the append short. A part left behind would
    // make the file longer than the one entry it began with.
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
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), before);
}

// Rows with nothing in their first 12 columns that a name holds.
struct no_name_case {
    const char* what;
    // Twelve characters, one for each column that the test paints by index.
    std::string cells;
    uint8_t attr;
};

const no_name_case no_name_cases[] = {
    {"a row of blanks", "            ", 0x07},
    {"blanks in light grey on blue", "            ", 0x17},
    {"line-drawing characters", "\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xB3", 0x07},
    {"blanks and control characters", "  \x01\x02  \x1A  \x7F  ", 0x07},
};

// googletest finds this through the type's namespace and prints the case's words instead of its
// raw bytes.
void PrintTo(const no_name_case& c, std::ostream* os) { *os << c.what; }

class no_name_mark : public orblax_fixture, public ::testing::WithParamInterface<no_name_case> {};

TEST_P(no_name_mark, marks_the_row_with_a_beep_and_appends_nothing) {
    const no_name_case& c = GetParam();
    fill_screen_with_listing({"FILE AREA 3", "", "file.zip      98304 11-15-89  A file"});
    for (int col = 0; col < 12; ++col) sim_set_cell(1, col, (uint8_t)c.cells[col], c.attr);
    // The mark spans columns 0 to 18, so the w in column 19 shows that it ends there.
    for (int col = 12; col < 40; ++col) sim_set_cell(1, col, 'w', 0x07);
    std::string before = download_entry("OLD.ZIP");
    write_file("BIMODEM.PTH", before);
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_down);
    key(key_space);
    at_wait([this] {
        EXPECT_EQ(sim_row_text(1).substr(0, 19), "NO NAME!      <<=!=");
        for (int col = 0; col < 19; ++col) EXPECT_EQ(sim_attr(1, col), 0x4F) << "column " << col + 1;
        EXPECT_EQ(sim_char(1, 19), 'w');
        // Counted from 1: the tagged row is row 2, so 3 means that the cursor went on even without
        // a save.
        EXPECT_EQ(cursor_row_now(), 3);
        EXPECT_EQ(cursor_col_now(), 1);
        EXPECT_EQ(sim_beeps(), 1);
        EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("OLD.ZIP"));
    });
    // The next row names a file: it is saved as ever.
    key(key_space);
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(sim_row_text(2).substr(0, 19), "FILE.ZIP      <<===");
    EXPECT_EQ(sim_beeps(), 1);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), before + download_entry("FILE.ZIP    "));
}

INSTANTIATE_TEST_SUITE_P(rows, no_name_mark, ::testing::ValuesIn(no_name_cases), name_from_what());

}  // namespace
