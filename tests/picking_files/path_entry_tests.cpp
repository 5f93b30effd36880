// The 248-byte entries appended to BIMODEM.PTH, and what a full disk leaves.
#include "picking_files/path_file.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking_files/files_fixture.h"

namespace {

// One upload append: the two texts handed over, and what is left of each once it is cut to its
// field.
struct upload_case {
    const char* what;
    std::string name, description;
    std::string name_field, description_field;  // as they land in the entry
};

class upload_entry_test : public files_test, public ::testing::WithParamInterface<upload_case> {};

TEST_P(upload_entry_test, AppendsOneEntryWithTheFieldsFitted) {
    const upload_case& c = GetParam();
    EXPECT_EQ(run_program([&] { append_upload_entry(c.name.c_str(), c.description.c_str()); }), 0);
    std::string expected = path_entry('U', c.name_field, c.description_field);
    // Checked before the comparison, so that an expected entry of the wrong length stops the case
    // here instead of showing up as a difference in the file.
    ASSERT_EQ(expected.size(), 248u);
    EXPECT_EQ(read_file("BIMODEM.PTH"), expected);
}

// 3 characters of root and 75 N make 78, one under the cut. NameTooLong adds ABCD for 82, of which
// 79 stay, so just the A survives.
const std::string name_78 = "C:\\" + std::string(75, 'N');
// The '!' is the 80th character: a cut one byte early would lose it, and DescriptionTooLong, 84
// characters long, must still end on it.
const std::string desc_80 = std::string(79, 'd') + "!";

// The PercentSigns case holds %s and %d in the texts themselves, so it fails if either text is
// ever used as a format string.
INSTANTIATE_TEST_SUITE_P(
    Entries, upload_entry_test,
    ::testing::Values(
        upload_case{"Plain", "C:\\UPLOADS\\NEWS.TXT", "Weekly news", "C:\\UPLOADS\\NEWS.TXT", "Weekly news"},
        upload_case{"NameOf78", name_78, "x", name_78, "x"},
        // The name field is cut at 79, so a blank always follows the name.
        upload_case{"NameTooLong", name_78 + "ABCD", "", name_78 + "A", ""},
        upload_case{"DescriptionOf80", "A.TXT", desc_80, "A.TXT", desc_80},
        upload_case{"DescriptionTooLong", "A.TXT", desc_80 + "more", "A.TXT", desc_80},
        upload_case{"EmptyBoth", "", "", "", ""},
        upload_case{"PercentSigns", "C:\\100%.TXT", "100% %s %d", "C:\\100%.TXT", "100% %s %d"}),
    [](const auto& info) { return std::string(info.param.what); });

struct download_case {
    const char* what;
    std::string name, name_field;
};

class download_entry_test : public files_test, public ::testing::WithParamInterface<download_case> {};

TEST_P(download_entry_test, AppendsOneEntryWithTheNameFittedToTwelve) {
    const download_case& c = GetParam();
    EXPECT_EQ(run_program([&] { append_download_entry(c.name.c_str()); }), 0);
    EXPECT_EQ(read_file("BIMODEM.PTH"), path_entry('D', c.name_field, ""));
}

// Twelve is 8 + 1 + 3 characters and fills the field exactly. TooLong has 15 letters and loses M,
// N and O: the cut goes by length alone.
INSTANTIATE_TEST_SUITE_P(Entries, download_entry_test,
                         ::testing::Values(download_case{"Plain", "README.TXT", "README.TXT"},
                                           download_case{"Twelve", "BIMOD123.ZIP", "BIMOD123.ZIP"},
                                           download_case{"TooLong", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKL"},
                                           download_case{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(files_test, EntriesAreAppendedAfterWhatThePathFileHolds) {
    std::string before = path_entry('D', "OLD.ZIP", "");
    write_file("BIMODEM.PTH", before);
    EXPECT_EQ(run_program([] {
                  append_download_entry("NEW.ZIP");
                  append_upload_entry("C:\\UP\\A.TXT", "first");
              }),
              0);
    // The old entry must come first and unchanged, then both kinds of entry in the order of the
    // calls, with nothing between them.
    EXPECT_EQ(read_file("BIMODEM.PTH"), before + path_entry('D', "NEW.ZIP", "") + path_entry('U', "C:\\UP\\A.TXT", "first"));
}

TEST_F(files_test, EntryBytesGoOutAsTheyAreWithoutLineEnds) {
    // Nothing in an entry is a line end; a control byte in a description
    // lands unchanged and the entry keeps its 248 bytes.
    EXPECT_EQ(run_program([] { append_upload_entry("A.TXT", "x\ny\x1az"); }), 0);
    // The escape \x1a ends at the z because z is no hex digit; a letter from a to f there would be
    // read as part of the number.
    EXPECT_EQ(read_file("BIMODEM.PTH"), path_entry('U', "A.TXT", "x\ny\x1az"));
}

TEST_F(files_test, NoEntryWhenThePathFileCannotBeOpened) {
    // The refused open must leave no file at all, not even an empty one, and the program still
    // ends with status 0.
    sim_fail_open("BIMODEM.PTH");
    EXPECT_EQ(run_program([] { append_download_entry("A.ZIP"); }), 0);
    EXPECT_EQ(read_file("BIMODEM.PTH"), "<missing>");
}

// Bytes the disk takes before it is full, against an entry of 248.
class full_disk_test : public files_test, public ::testing::WithParamInterface<long> {};

// The two entries already in the file lie outside the limit, so the room counts for the three
// appended ones alone. With room for 300 bytes THREE fits and leaves 52, too few for FOUR, whose
// partial bytes must not stay in the file.
TEST_P(full_disk_test, ShortWriteLeavesOnlyWholeEntries) {
    std::string first = path_entry('D', "ONE.ZIP", ""), second = path_entry('U', "C:\\TWO.TXT", "two");
    write_file("BIMODEM.PTH", first + second);
    sim_disk_full_after(GetParam());
    EXPECT_EQ(run_program([] {
                  append_download_entry("THREE.ZIP");
                  append_upload_entry("C:\\FOUR.TXT", "four");
                  append_download_entry("FIVE.ZIP");
              }),
              0);
    std::string after = read_file("BIMODEM.PTH");
    // Tested apart from the contents so that a torn entry is reported by the file's size.
    EXPECT_EQ(after.size() % 248, 0u) << after.size() << " bytes";
    std::string whole[] = {first, second, path_entry('D', "THREE.ZIP", ""), path_entry('U', "C:\\FOUR.TXT", "four"),
                           path_entry('D', "FIVE.ZIP", "")};
    // The entries that fitted, in order, and nothing of the one that did not.
    size_t fitted = (size_t)GetParam() / 248;
    std::string expected;
    // Starts from the 2 entries already there; the bound of 5 keeps the index inside whole[] if a
    // larger room is added to the list.
    for (size_t i = 0; i < 2 + fitted && i < 5; ++i) expected += whole[i];
    EXPECT_EQ(after, expected);
}

// Rooms of 0 to 247 fit no entry, 248 to 495 fit one, and 744 is 3 * 248, so all three go in. 247
// and 495 are each one byte short of another entry.
INSTANTIATE_TEST_SUITE_P(Room, full_disk_test, ::testing::Values(0L, 1L, 100L, 247L, 248L, 300L, 495L, 744L));

}  // namespace
