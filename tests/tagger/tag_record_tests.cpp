// What one tag makes of a screen row: the name ORBLAX's filter keeps (from
// the first character that is not a blank up to the blank after it), the
// 248-byte download entry, the confirmation, and the work files left behind.
#include <gtest/gtest.h>

#include "platform/sim/sim_pc.h"
#include "tests/support/case_name.h"
#include "tests/tagger/orblax_fixture.h"

namespace {

// Paints rows on the simulated PC's screen, loads the resident tagger, calls it up with its hot
// key and tags rows with the space bar, then reads back the files this leaves. The keys are lined
// up before run_foreground, whose return value must be 0, and the final file checks come after it.
// Checks that need the state between two keys sit in at_wait callbacks. A table of cases runs
// through one parameterised test, while separate tests cover mixed colours, two tags in a row, a
// full disk and R before the space bar.
struct tag_case {
    // Also names the test, through name_from_what, so the text has to differ from case to case.
    const char* what;
    std::string cells;   // the first 12 characters of the row
    uint8_t attr;
    std::string name;    // the entry's name, and what the filter wrote
};

// Colours never reach a name: every cell's attribute is passed over,
// whatever it is.
const tag_case tag_cases[] = {
    {"light grey on black", "readme.txt  ", 0x07, "README.TXT"},
    {"a blank inside the name ends it", "my file.zip ", 0x07, "MY"},
    {"what follows the name is left out", "a.zip  12345", 0x07, "A.ZIP"},
    {"blanks before the name are dropped", "  a.zip 1234", 0x07, "A.ZIP"},
    {"DOSBox's welcome row", " Welcome to ", 0x07, "WELCOME"},
    {"a name in the last column", "           z", 0x07, "Z"},
    {"black on light grey (the letter p)", "inverse.txt ", 0x70, "INVERSE.TXT"},
    {"light green on blue (the text end mark)", "readme.txt  ", 0x1A, "README.TXT"},
    {"light green (a line feed)", "readme.txt  ", 0x0A, "README.TXT"},
    {"light magenta (a carriage return)", "readme.txt  ", 0x0D, "README.TXT"},
    {"black on black (a zero byte)", "readme.txt  ", 0x00, "README.TXT"},
    {"blinking white on light grey", "readme.txt  ", 0xFF, "README.TXT"},
    {"blue on red (the letter A)", "readme.txt  ", 0x41, "README.TXT"},
    {"characters DOS allows in names stay", "a{1}~.t`t|%x", 0x07, "A{1}~.T`T|%X"},
    {"a short name with its tilde", "progra~1.zip", 0x1E, "PROGRA~1.ZIP"},
    {"control characters dropped", "a\x1A" "b\x0A" "c\x0D" "d\x01" "e\x7F" "fg", 0x07, "ABCDEFG"},
};

class tagging : public orblax_fixture {};

class tagging_a_row : public orblax_fixture, public ::testing::WithParamInterface<tag_case> {};

TEST_P(tagging_a_row, gives_one_entry) {
    const tag_case& c = GetParam();
    fill_screen_with_listing({});
    for (int col = 0; col < 12; ++col) sim_set_cell(4, col, (uint8_t)c.cells[col], c.attr);
    // The w filler shows where the confirmation has to stop: 12 name columns and 7 for the arrow
    // fill columns 0 to 18, and column 19 must still be a w.
    for (int col = 12; col < 40; ++col) sim_set_cell(4, col, 'w', 0x07);
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_down, 4);
    key(key_space);
    at_wait([this, &c] {
        std::string shown = c.name;
        // A shorter name is filled up with blanks, so MY is shown as MY and ten blanks before the
        // arrow.
        shown.resize(12, ' ');
        shown += "  <<===";
        EXPECT_EQ(sim_row_text(4).substr(0, 19), shown);
        for (int col = 0; col < 19; ++col) EXPECT_EQ(sim_attr(4, col), 0x0C) << "column " << col + 1;
        EXPECT_EQ(sim_char(4, 19), 'w');
        EXPECT_EQ(file_bytes("kelvor0.lst"), "");
        EXPECT_EQ(file_bytes("kelvor1.pth"), c.name);
    });
    key(key_escape);
    tick();
    quit();
    EXPECT_EQ(run_foreground(), 0);
    // Even the row of line-drawing characters, whose name comes out empty, must give a full entry.
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry(c.name));
    EXPECT_EQ(file_bytes("BIMODEM.PTH").size(), 248u);
}

INSTANTIATE_TEST_SUITE_P(rows, tagging_a_row, ::testing::ValuesIn(tag_cases), name_from_what());

TEST_F(tagging, each_cell_in_a_colour_of_its_own) {
    // A highlighted, coloured row as a terminal program paints it: the
    // letter p, the text end mark, a zero byte, the line-end codes, a blank
    // and letters among the attributes.
    const uint8_t attrs[12] = {0x70, 0x1A, 0x00, 0x0A, 0x0D, 0xFF, 0x41, 0x20, 0x7A, 0x1A, 0x00, 0x07};
    fill_screen_with_listing({});
    // The attribute 0x20 falls on the t in column 7, so a filter that took attributes for text
    // would end the name inside the extension.
    for (int col = 0; col < 12; ++col) sim_set_cell(2, col, (uint8_t)"readme.txt  "[col], attrs[col]);
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_down, 2);
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("README.TXT"));
    EXPECT_EQ(file_bytes("kelvor1.pth"), "README.TXT");
}

TEST_F(tagging, two_tags_give_two_entries_and_the_tag_file_is_empty_between) {
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_space);
    at_wait([this] {
        EXPECT_TRUE(has_file("kelvor0.lst"));
        EXPECT_EQ(file_bytes("kelvor0.lst"), "");
        EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ONE.ZIP"));
    });
    // No down key comes between the two tags: the first one must move on to the next row by
    // itself.
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("ONE.ZIP") + download_entry("TWO.ARC"));
    EXPECT_EQ(file_bytes("kelvor0.lst"), "");
    // The name file holds the last name alone, while BIMODEM.PTH grows by one entry per tag.
    EXPECT_EQ(file_bytes("kelvor1.pth"), "TWO.ARC");
}

TEST_F(tagging, a_full_disk_never_leaves_a_partial_entry) {
    fill_screen_with_listing({"one.zip", "two.arc"});
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_space);
    // 100 bytes is less than one 248-byte entry, so the second entry cannot fit whole.
    at_wait([] { sim_disk_full_after(100); });
    key(key_space);
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    std::string pth = file_bytes("BIMODEM.PTH");
    // Sizes of 248 and 496 both pass, and so would an empty file, which the next check rules out
    // by asking for the first entry.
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

namespace {

// ORBLAX's tag file is made again like KELVOR's: one that is read-only (on
// a FAT image DOSBox would write it all the same) is left alone, and the
// tag is not saved, with the mark.
TEST_F(tagging, a_read_only_tag_file_is_left_alone_and_the_tag_not_saved) {
    fill_screen_with_listing({});
    for (int col = 0; col < 12; ++col) sim_set_cell(4, col, (uint8_t)"readme.txt  "[col], 0x07);
    write_file("kelvor0.lst", "left as it was");
    sim_set_file_attributes("KELVOR0.LST", 0x01);
    sim_enforce_read_only(false);
    ASSERT_EQ(load_orblax(), 0);
    hot_key();
    tick();
    key(key_down, 4);
    key(key_space);
    at_wait([this] { EXPECT_EQ(sim_row_text(4).substr(0, 10), "NOT SAVED!"); });
    key(key_k);
    quit();
    EXPECT_EQ(run_foreground(), 0);
    EXPECT_EQ(file_bytes("kelvor0.lst"), "left as it was");
    EXPECT_FALSE(has_file("BIMODEM.PTH"));
}

}  // namespace
