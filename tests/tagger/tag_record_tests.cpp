// What one tag makes of a screen row: the name ORBLAX's filter keeps (the
// blank included), the 248-byte download entry, the confirmation, and the
// work files left behind.
#include <gtest/gtest.h>

#include "platform/sim/sim_pc.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

struct tag_case {
    const char* what;
    std::string cells;   // the first 12 characters of the row
    uint8_t attr;
    std::string name;       // the entry's name: the name file's first 12
    std::string name_file;  // what the filter wrote, when longer than the name
};

const tag_case tag_cases[] = {
    {"light grey on black", "readme.txt  ", 0x07, "README.TXT  ", ""},
    {"a blank inside the name stays", "my file.zip ", 0x07, "MY FILE.ZIP ", ""},
    {"what follows the name up to 12", "a.zip  12345", 0x07, "A.ZIP  12345", ""},
    {"black on light grey: every character followed by P", "readme.txt  ", 0x70, "RPEPAPDPMPEP",
     "RPEPAPDPMPEP.PTPXPTP P P"},
    {"light green on blue ends the tag file", "readme.txt  ", 0x1A, "R", ""},
    {"light green: line ends dropped on reading", "readme.txt  ", 0x0A, "README.TXT  ", ""},
    {"a row of blanks", "            ", 0x07, "            ", ""},
    {"a row of line-drawing characters", "\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xB3", 0x07, "", ""},
    {"characters the filter drops", "a{1}~.t`t|%x", 0x07, "A1.TT|%X", ""},
};

class tagging : public orblax_fixture {};

TEST_F(tagging, one_row_into_one_entry) {
    for (const tag_case& c : tag_cases) {
        restart();
        for (std::string name : {"BIMODEM.PTH", "KELVOR0.LST", "KELVOR1.PTH", "kelvor0.lst",
                                 "kelvor1.pth", "bimodem.pth"})
            std::remove((folder + "/" + name).c_str());
        fill_screen_with_listing({});
        for (int col = 0; col < 12; ++col) sim_set_cell(4, col, (uint8_t)c.cells[col], c.attr);
        for (int col = 12; col < 40; ++col) sim_set_cell(4, col, 'w', 0x07);
        ASSERT_EQ(load_orblax(), 0) << c.what;
        hot_key();
        tick();
        key(key_down, 4);
        key(key_space);
        then([this, &c] {
            std::string shown = c.name;
            shown.resize(12, ' ');
            shown += "  <<===";
            EXPECT_EQ(sim_row_text(4).substr(0, 19), shown) << c.what;
            for (int col = 0; col < 19; ++col) EXPECT_EQ(sim_attr(4, col), 0x0C) << c.what << col;
            EXPECT_EQ(sim_char(4, 19), 'w') << c.what;
            EXPECT_EQ(file_bytes("kelvor0.lst"), "") << c.what;
            EXPECT_EQ(file_bytes("kelvor1.pth"), c.name_file.empty() ? c.name : c.name_file) << c.what;
        });
        key(key_escape);
        tick();
        quit();
        EXPECT_EQ(run_foreground(), 0) << c.what;
        EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry(c.name)) << c.what;
        EXPECT_EQ(file_bytes("BIMODEM.PTH").size(), 248u) << c.what;
    }
}

TEST_F(tagging, two_tags_give_two_entries_and_the_tag_file_is_empty_between) {
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_space);
    then([this] {
        EXPECT_TRUE(has_file("kelvor0.lst"));
        EXPECT_EQ(file_bytes("kelvor0.lst"), "");
        EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ONE.ZIP"));
    });
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ONE.ZIP") + download_entry("TWO.ARC"));
    EXPECT_EQ(file_bytes("kelvor0.lst"), "");
    EXPECT_EQ(file_bytes("kelvor1.pth"), "TWO.ARC     ");
}

TEST_F(tagging, a_full_disk_never_leaves_a_partial_entry) {
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_space);
    then([] { sim_disk_full_after(100); });
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    std::string pth = file_bytes("BIMODEM.PTH");
    EXPECT_EQ(pth.size() % 248, 0u);
    EXPECT_EQ(pth.substr(0, 248), download_entry("ONE.ZIP"));
}

TEST_F(tagging, space_after_r_still_tags) {
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_r);
    key(key_space);
    key(key_k);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ONE.ZIP"));
    EXPECT_TRUE(sim_resident_removed(0));
}

}  // namespace
