// DOS handles over the host folder: names, access, seek, faults.
#include <string.h>
#include <sys/stat.h>

#include "tests/support/sim_fixture.h"

namespace {

using dos_files = sim_fixture;

struct name_case {
    const char* host;   // existing host file, or null
    const char* dos;    // name given to DOS
    bool opens;
};

// Matching ignores case and accepts either slash, and drive C is the host folder while D has no
// files. Wildcards and the empty name open nothing.
const name_case name_cases[] = {
    {"readme.txt", "README.TXT", true},   {"readme.txt", "readme.txt", true},
    {"Mixed.Cfg", "MIXED.CFG", true},     {"readme.txt", "C:README.TXT", true},
    {"readme.txt", "C:\\README.TXT", true}, {"readme.txt", "\\readme.txt", true},
    {"readme.txt", "c:/Readme.Txt", true},  {"readme.txt", "D:\\README.TXT", false},
    {"readme.txt", "README.TXTX", true},  // cut to 8.3
    {"readmefile.txt", "README~1.TXT", true},  // a long host name under its short name
    {"readmefile.txt", "READMEFI.TXT", false},  // which is not its name cut to 8.3
    {"readme.txt", "READ*.TXT", false},  {"readme.txt", "READ?E.TXT", false},
    {nullptr, "ABSENT.TXT", false},      {"readme.txt", "", false},
};

class dos_names : public sim_fixture, public ::testing::WithParamInterface<name_case> {};

TEST_P(dos_names, open) {
    const name_case& c = GetParam();
    if (c.host) write_file(c.host, "content");
    int h = dos_open(c.dos, 0);
    if (c.opens) {
        // Handles 0 to 4 are DOS's standard devices, so the first file gets 5.
        ASSERT_GE(h, 5);
        // Zero-filled, so the 7 bytes read end in a null for the string comparison.
        char buffer[16] = {};
        EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 7);
        EXPECT_STREQ(buffer, "content");
        EXPECT_EQ(dos_close(h), 0);
    } else {
        EXPECT_EQ(h, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(names, dos_names, ::testing::ValuesIn(name_cases));

TEST_F(dos_files, create_makes_lower_case_host_names_and_truncates_existing_ones) {
    int h = dos_create("NEWFILE.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos_write(h, "abc", 3), 3);
    dos_close(h);
    EXPECT_TRUE(std::filesystem::exists(folder + "/newfile.txt"));
    write_file("Mixed.Cfg", "long old contents");
    // An existing file is found whatever its case and keeps its host spelling; only a new name is
    // made lower case. A second file, mixed.cfg, would show that the lookup had missed the old
    // one.
    h = dos_create("mixed.cfg");
    dos_write(h, "n", 1);
    dos_close(h);
    EXPECT_EQ(file_bytes("Mixed.Cfg"), "n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/mixed.cfg"));
    // Cut to 8.3: longername becomes longerna and text becomes tex.
    h = dos_create("longername.text");
    dos_close(h);
    EXPECT_TRUE(std::filesystem::exists(folder + "/longerna.tex"));
}

// The count a host front end tells a working program from a waiting one
// by: reads of files, whatever they return; the console's line input is
// no file.
TEST_F(dos_files, reads_of_files_are_counted_and_the_consoles_are_not) {
    write_file("DATA.TXT", "abcdef");
    int h = dos_open("DATA.TXT", 0);
    ASSERT_GE(h, 5);
    uint64_t before = sim_file_reads();
    char buffer[4];
    // Six bytes read four at a time give 4, 2 and then 0 at the end of the file; the empty read
    // counts too, which makes three.
    EXPECT_EQ(dos_read(h, buffer, 4), 4);
    EXPECT_EQ(dos_read(h, buffer, 4), 2);
    EXPECT_EQ(dos_read(h, buffer, 4), 0);
    EXPECT_EQ(sim_file_reads(), before + 3);
    dos_close(h);
    sim_push_text("x\r");
    EXPECT_GE(dos_read(0, buffer, 4), 1);
    EXPECT_EQ(sim_file_reads(), before + 3);
}

TEST_F(dos_files, subdirectories) {
    std::filesystem::create_directory(folder + "/Sub");
    write_file("Sub/inner.txt", "in");
    int h = dos_open("C:\\SUB\\INNER.TXT", 0);
    EXPECT_GE(h, 5);
    dos_close(h);
    EXPECT_EQ(dos_open("SUB", 0), -1);  // a directory is no file
    // Creating a file does not create its missing directory.
    EXPECT_EQ(dos_create("NOSUCH\\X.TXT"), -1);
    h = dos_create("sub\\new.txt");
    EXPECT_GE(h, 5);
    dos_close(h);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Sub/new.txt"));
}

TEST_F(dos_files, read_only_files) {
    write_file("ro.txt", "keep");
    chmod((folder + "/ro.txt").c_str(), 0444);
    EXPECT_EQ(dos_open("RO.TXT", 1), -1);
    EXPECT_EQ(dos_open("RO.TXT", 2), -1);
    // Creating would truncate the file, so it must fail before touching it; the contents are
    // compared at the end.
    EXPECT_EQ(dos_create("RO.TXT"), -1);
    int h = dos_open("RO.TXT", 0);
    EXPECT_GE(h, 5);
    dos_close(h);
    EXPECT_EQ(file_bytes("ro.txt"), "keep");
}

// Fifteen files use up handles 5 to 19 and the sixteenth create fails. A closed handle cannot be
// closed twice, and the next create gets its number back. Numbers outside the table, such as 42
// and -1, are refused.
TEST_F(dos_files, handles_5_to_19) {
    std::vector<int> handles;
    for (int i = 0; i < 15; ++i) handles.push_back(dos_create(("f" + std::to_string(i)).c_str()));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(handles[i], 5 + i);
    EXPECT_EQ(dos_create("sixteen"), -1);
    EXPECT_EQ(dos_close(9), 0);
    EXPECT_EQ(dos_close(9), -1);
    EXPECT_EQ(dos_create("again"), 9);
    EXPECT_EQ(dos_read(42, nullptr, 0), -1);
    EXPECT_EQ(dos_write(-1, "x", 1), -1);
}

// The offset counts from the start for whence 0, from the current position for 1 and from the end
// for 2. The test reads three bytes first, so the current position is 3: offset 2 with whence 1
// gives 5.
struct seek_case {
    int32_t offset;
    uint8_t whence;
    int32_t result;
    char next;  // byte read afterwards, 0 for none
};

// Seeking past the end succeeds, but nothing can be read there: 12 in a file of 10 bytes. A target
// before the start, such as 3 - 4, or an unknown whence returns -1 and leaves the position at 3,
// so the next byte is still '3'.
const seek_case seek_cases[] = {
    {0, 0, 0, '0'},  {4, 0, 4, '4'},  {2, 1, 5, '5'},  {-1, 1, 2, '2'},
    {0, 2, 10, 0},   {-3, 2, 7, '7'}, {12, 0, 12, 0},  {-4, 1, -1, '3'},
    {-11, 2, -1, '3'}, {0, 3, -1, '3'},
};

class dos_seeks : public sim_fixture, public ::testing::WithParamInterface<seek_case> {};

TEST_P(dos_seeks, position) {
    const seek_case& c = GetParam();
    write_file("s.bin", "0123456789");
    int h = dos_open("s.bin", 0);
    char b[3];
    dos_read(h, b, 3);
    EXPECT_EQ(dos_seek(h, c.offset, c.whence), c.result);
    // Stays 0 when the read returns nothing, which is how the table marks the end of the file.
    char next = 0;
    dos_read(h, &next, 1);
    EXPECT_EQ(next, c.next);
    dos_close(h);
}

INSTANTIATE_TEST_SUITE_P(seeks, dos_seeks, ::testing::ValuesIn(seek_cases));

TEST_F(dos_files, writing_0_bytes_truncates_at_the_position) {
    write_file("t.bin", "0123456789");
    int h = dos_open("t.bin", 2);
    dos_seek(h, 4, 0);
    // In DOS a write of no bytes sets the file's length to the current position, here 4, so the
    // last six bytes go.
    EXPECT_EQ(dos_write(h, "", 0), 0);
    dos_close(h);
    EXPECT_EQ(file_bytes("t.bin"), "0123");
}

TEST_F(dos_files, disk_full_gives_a_short_count) {
    int a = dos_create("a.bin"), b = dos_create("b.bin");
    // The 10 bytes are shared by all files: a takes 6, b gets only 4 of its 6, and then a has no
    // room for even one more.
    sim_disk_full_after(10);
    EXPECT_EQ(dos_write(a, "123456", 6), 6);
    EXPECT_EQ(dos_write(b, "abcdef", 6), 4);
    EXPECT_EQ(dos_write(a, "x", 1), 0);
    EXPECT_EQ(dos_write(1, "ok", 2), 2);  // the console is no disk
    dos_close(a);
    dos_close(b);
    EXPECT_EQ(file_bytes("a.bin"), "123456");
    EXPECT_EQ(file_bytes("b.bin"), "abcd");
    // A negative count lifts the limit, so the write that follows succeeds in full.
    sim_disk_full_after(-1);
    a = dos_open("a.bin", 1);
    EXPECT_EQ(dos_write(a, "zz", 2), 2);
    dos_close(a);
}

// DOSBox on a full host folder: every write reports its full count, the
// file keeps what fitted, and the close is where the fault shows.
TEST_F(dos_files, disk_full_at_close_reports_whole_writes_and_fails_the_close) {
    int a = dos_create("a.bin"), b = dos_create("b.bin");
    sim_set_disk_full_style(sim_full_fails_at_close);
    sim_disk_full_after(10);
    EXPECT_EQ(dos_write(a, "123456", 6), 6);
    EXPECT_EQ(dos_write(b, "abcdef", 6), 6);
    EXPECT_EQ(dos_write(b, "x", 1), 1);
    // Each file answers for its own bytes: the 6 written to a fitted, so its close succeeds, while
    // b was given 7 with room for 4 and fails.
    EXPECT_EQ(dos_close(a), 0);
    EXPECT_EQ(dos_close(b), -1);
    EXPECT_EQ(dos_write(b, "x", 1), -1) << "the failed close gave the handle back";
    EXPECT_EQ(file_bytes("a.bin"), "123456");
    EXPECT_EQ(file_bytes("b.bin"), "abcd");
    // Cutting the file back needs no room and closes cleanly.
    b = dos_open("b.bin", 1);
    EXPECT_EQ(dos_seek(b, 2, 0), 2);
    EXPECT_EQ(dos_write(b, "", 0), 0);
    EXPECT_EQ(dos_close(b), 0);
    EXPECT_EQ(file_bytes("b.bin"), "ab");
}

TEST_F(dos_files, free_space_is_what_a_short_writing_full_disk_has_left) {
    uint32_t cluster = 0, clusters = 0;
    ASSERT_TRUE(dos_disk_free(&cluster, &clusters));
    // The product is compared, not the two factors, so the split into cluster size and count is
    // left open. 512 * 65535 is 33553920, which fits in 32 bits.
    EXPECT_EQ(cluster * clusters, 512u * 0xFFFF);
    sim_disk_full_after(300);
    ASSERT_TRUE(dos_disk_free(&cluster, &clusters));
    EXPECT_EQ(cluster * clusters, 300u);
    // DOSBox on a host folder reports its fixed free space, full or not.
    sim_set_disk_full_style(sim_full_fails_at_close);
    ASSERT_TRUE(dos_disk_free(&cluster, &clusters));
    EXPECT_EQ(cluster * clusters, 512u * 0xFFFF);
}

TEST_F(dos_files, a_directory_in_a_files_place_cannot_be_opened_or_created) {
    std::filesystem::create_directory(folder + "/bimodem.pth");
    for (uint8_t access : {0, 1, 2}) EXPECT_EQ(dos_open("BIMODEM.PTH", access), -1);
    EXPECT_EQ(dos_create("BIMODEM.PTH"), -1);
    dos_find_data found;
    // Attribute 0x10 asks the search to include directories. Finding the entry with that attribute
    // is how a caller can tell a directory in the way from a missing file.
    ASSERT_EQ(dos_find_first("BIMODEM.PTH", 0x10, &found), 0);
    EXPECT_EQ(found.attribute, 0x10);
}

struct fail_case {
    const char* failing;
    const char* opened;
    bool fails;
};

const fail_case fail_cases[] = {
    {"KELVOR.DIR", "kelvor.dir", true},   {"kelvor.dir", "C:\\KELVOR.DIR", true},
    {"KELVOR.DIR", "SUB\\KELVOR.DIR", true}, {"SUB\\KELVOR.DIR", "KELVOR.DIR", false},
    {"SUB\\KELVOR.DIR", "sub\\kelvor.dir", true}, {"KELVOR.DIR", "KELVOR0.LST", false},
};

class dos_open_faults : public sim_fixture, public ::testing::WithParamInterface<fail_case> {};

TEST_P(dos_open_faults, open_and_create) {
    const fail_case& c = GetParam();
    std::filesystem::create_directory(folder + "/sub");
    // All the files exist beforehand, so a failed open can come only from the fault that was set,
    // not from a missing file.
    write_file("kelvor.dir", "x");
    write_file("sub/kelvor.dir", "x");
    write_file("kelvor0.lst", "x");
    sim_fail_open(c.failing);
    int h = dos_open(c.opened, 0);
    EXPECT_EQ(h < 0, c.fails);
    if (h >= 0) dos_close(h);
    // The fault is not used up by the first open: the same name must fail for create as well.
    h = dos_create(c.opened);
    EXPECT_EQ(h < 0, c.fails);
    if (h >= 0) dos_close(h);
}

INSTANTIATE_TEST_SUITE_P(names, dos_open_faults, ::testing::ValuesIn(fail_cases));

// Ends with handles 5 and 6 still open, on purpose.
int leaves_handles_open(int, char**) {
    dos_create("one");
    dos_create("two");
    return 0;
}

TEST_F(dos_files, handles_left_open_are_closed_when_the_program_ends) {
    EXPECT_EQ(sim_run(leaves_handles_open, {"P"}), 0);
    // Getting 5 again shows that both were released; had they stayed open, this create would get
    // 7.
    EXPECT_EQ(dos_create("three"), 5);
}

}  // namespace
