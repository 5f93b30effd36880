// A pick that does not land in BIMODEM.PTH: the file stays byte for byte
// as it was, the row is not echoed, and row 25 says why in white on red
// until the next key, which then does what it always does.
#include <filesystem>
#include <string>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"

namespace {

// Makes saving a pick or a file list fail in a chosen way, then checks the file, the row on screen
// and the message on row 25. The fixture's arrange() sets up the path file with its fault and
// records the expected contents in before, which path_file_now() is compared with at the end. It
// is called from a step of the key script, after the list is up, so the fault meets the pick and
// not the opening of the list. The Put-Pick fixture inherits these helpers and adds failures in
// making the file list itself.
enum path_file_fault { read_only, directory, damaged, full_at_write, full_at_close, work_files_unwritable };

struct not_saved_case {
    const char* name;
    path_file_fault fault;
    // The text without its padding; the test fills it up to the width of the row.
    const char* message;
};

const not_saved_case not_saved_cases[] = {
    {"read_only", read_only, "Pick not saved: BIMODEM.PTH is read-only or not a file"},
    {"directory", directory, "Pick not saved: BIMODEM.PTH is read-only or not a file"},
    {"damaged", damaged, "Pick not saved: BIMODEM.PTH is damaged (not whole entries); D empties it"},
    {"drive_full_short_write", full_at_write, "Pick not saved: the drive is full"},
    {"drive_full_failing_close", full_at_close, "Pick not saved: the drive is full"},
    {"work_files_unwritable", work_files_unwritable, "Pick not saved: the tag or name file could not be written"},
};

class get_pick_not_saved : public pick_test, public ::testing::WithParamInterface<not_saved_case> {
protected:
    // What the path file must still hold after the failed pick. For a directory, which has no
    // bytes to compare, it is the marker that path_file_now() also returns.
    std::string before;

    // The path file as it stands once the listing is up; the fault then
    // strikes the tag.
    void arrange(path_file_fault fault) {
        before = download_entry("OLD.ZIP");
        switch (fault) {
        case read_only:
            write_file("BIMODEM.PTH", before);
            // Attribute bit 0x01 is DOS's read-only flag.
            sim_set_file_attributes("BIMODEM.PTH", 0x01);
            break;
        case directory:
            before = "<directory>";
            make_dir("BIMODEM.PTH");
            break;
        case damaged:
            // 52 bytes behind one whole entry leave a length that is not a whole number of
            // entries, and they must still be there afterwards.
            before += std::string(52, 'D');
            write_file("BIMODEM.PTH", before);
            break;
        // Both cases share one limit of 40 bytes: the tag record and the name use 34, so the entry
        // gets 6 and cannot be completed. They differ in where the shortage is reported, by the
        // write or by the close.
        case full_at_write:
        case full_at_close:
            write_file("BIMODEM.PTH", before);
            if (fault == full_at_close) sim_set_disk_full_style(sim_full_fails_at_close);
            // Room for the tag record (24 bytes) and the name (10), not
            // for the entry.
            sim_disk_full_after(40);
            break;
        case work_files_unwritable:
            write_file("BIMODEM.PTH", before);
            // With no room at all the work files fail first, before the path file's turn comes.
            sim_disk_full_after(0);
            break;
        }
    }

    std::string path_file_now() const {
        // Asked first, since a directory cannot be read as a file.
        if (std::filesystem::is_directory(host_file("BIMODEM.PTH"))) return "<directory>";
        return read_file("BIMODEM.PTH");
    }
};

TEST_P(get_pick_not_saved, leaves_the_file_and_the_row_and_says_why_until_the_next_key) {
    const not_saved_case& c = GetParam();
    write_file("list.txt", "readme.txt   text\nfile.zip\n");
    std::string row_after_tag, bar_after_tag, bar_after_key;
    uint8_t bar_attr = 0, bar_attr_after_key = 0;
    int cursor_after_key = 0, col = 0;
    key_script script = key_script().line("list.txt");
    script.then([&] { arrange(c.fault); });
    // The row and bar are copied before the next key, which takes the message away. sim_row_text()
    // and sim_attr() count rows from 0, so 24 is the screen's row 25.
    script.space().then([&] {
        row_after_tag = sim_row_text(0);
        bar_after_tag = sim_row_text(24);
        bar_attr = sim_attr(24, 0);
    });
    script.down().then([&] {
        bar_after_key = sim_row_text(24);
        bar_attr_after_key = sim_attr(24, 0);
        sim_cursor(&cursor_after_key, &col);
    });
    run_kelvor({"g", "/"}, script);

    std::string message = c.message;
    // Padding to 79 and adding one blank makes the full 80 columns, so anything left of the help
    // bar behind a shorter message would fail the comparison.
    message.resize(79, ' ');
    EXPECT_EQ(bar_after_tag, message + ' ');
    // The high digit 4 is a red background, the low digit F bright white.
    EXPECT_EQ(bar_attr, 0x4F);
    EXPECT_EQ(row_after_tag.substr(0, 17), "readme.txt   text") << "an unsaved pick is not echoed";
    EXPECT_EQ(bar_after_key, help_bar_text() + ' ');
    EXPECT_EQ(bar_attr_after_key, 0x0D);
    // sim_cursor() counts rows from 1, unlike sim_row_text(): from row 1, one down gives 2.
    EXPECT_EQ(cursor_after_key, 2) << "the key after the message moved the cursor as always";
    sim_disk_full_after(-1);
    EXPECT_EQ(path_file_now(), before);
}

INSTANTIATE_TEST_SUITE_P(faults, get_pick_not_saved, ::testing::ValuesIn(not_saved_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inherits from a fixture with parameters, but its tests are TEST_F and have none, so GetParam()
// must not be called in them.
class put_pick_not_saved : public get_pick_not_saved {};

// The description is asked for, the entry does not land: the row comes
// back as it was before the echo, the message on row 25.
TEST_F(put_pick_not_saved, an_upload_entry_that_does_not_land_leaves_its_row_unechoed) {
    make_dir("UP");
    write_file("UP/A.TXT", "a");
    // The upload directory is placed at offset 41 of the configuration file, ended by blanks. The
    // zero bytes need the count constructor, as a plain literal would end at the first of them.
    std::string cfg(41, '\0');
    write_file("BIMODEM.CFG", cfg + "C:\\UP    rest");
    std::string row_before, row_after, bar;
    key_script script = key_script().enter();
    script.then([&] {
        arrange(read_only);
        // Taken once the list is up and before the pick, to be compared with the row after the
        // description was typed.
        row_before = sim_row_text(0);
    });
    script.space().line("a description").then([&] {
        row_after = sim_row_text(0);
        bar = sim_row_text(24);
    });
    run_kelvor({"p", "/"}, script);
    EXPECT_EQ(row_after, row_before);
    // The 55 characters include the blank after "file", which shows that the message ends there.
    EXPECT_EQ(bar.substr(0, 55), "Pick not saved: BIMODEM.PTH is read-only or not a file ");
    EXPECT_EQ(path_file_now(), before);
}

TEST_F(put_pick_not_saved, a_file_list_that_cannot_be_made_shows_empty_and_says_so) {
    // A list from an earlier search, left in place so that showing it in error would be seen on
    // the first row.
    write_file("KELVOR.DIR", "C:\\OLD\\STALE.TXT\r\n");
    sim_fail_open("KELVOR.DIR");
    std::string first_row, bar;
    key_script script = key_script().enter().then([&] {
        first_row = sim_row_text(0);
        bar = sim_row_text(24);
    });
    run_kelvor({"p", "/"}, script);
    EXPECT_EQ(first_row.substr(0, 11), "end of list") << "never the list a search before left";
    EXPECT_EQ(bar.substr(0, 55), "File list not saved: KELVOR.DIR cannot be created here ");
}

TEST_F(put_pick_not_saved, a_file_list_cut_short_by_a_full_drive_is_emptied_and_says_so) {
    make_dir("UP");
    for (const char* n : {"UP/A.TXT", "UP/B.TXT", "UP/C.TXT"}) write_file(n, "x");
    std::string cfg(41, '\0');
    write_file("BIMODEM.CFG", cfg + "C:\\UP    rest");
    std::string first_row, bar;
    key_script script;
    script.then([] {
        sim_set_disk_full_style(sim_full_fails_at_close);
        // Set before ENTER starts the search. Three paths such as C:\UP\A.TXT take 33 characters,
        // more than the 20 bytes allowed, so the list cannot be written whole.
        sim_disk_full_after(20);
    });
    script.enter().then([&] {
        first_row = sim_row_text(0);
        bar = sim_row_text(24);
    });
    run_kelvor({"p", "/"}, script);
    EXPECT_EQ(first_row.substr(0, 11), "end of list");
    EXPECT_EQ(bar.substr(0, 38), "File list not saved: the drive is full");
}

}  // namespace

namespace {

// The append reads the path file back; a read error stops it first.
TEST_F(get_pick_not_saved, a_path_file_that_cannot_be_read_is_not_appended_to) {
    write_file("list.txt", "readme.txt\n");
    write_file("BIMODEM.PTH", download_entry("OLD.ZIP"));
    std::string bar;
    key_script script = key_script().line("list.txt");
    // Room for the tag record, the filter's reads and the name's read-back.
    script.then([] { sim_fail_read_after(24 + 10); });
    // The space tags the row with the read limit already set: 24 bytes for the record and 10 for
    // the name "readme.txt" are used up before the path file is read.
    script.space().then([&] { bar = sim_row_text(24); });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(bar.substr(0, 43), "Pick not saved: BIMODEM.PTH cannot be read ");
    EXPECT_EQ(file_bytes("BIMODEM.PTH"), download_entry("OLD.ZIP"));
}

}  // namespace
