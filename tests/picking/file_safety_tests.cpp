// What KELVOR reads and writes is a file, and one it may write: a device
// typed as a listing is refused by name, and a work file or BIMODEM.PTH
// that is read-only, a directory or a volume label is refused by its
// attributes before anything is opened for writing, also where DOS would
// open it (DOSBox's FAT code on a mounted image, modelled by
// sim_enforce_read_only(false)).
#include <filesystem>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"
#include "tests/support/case_name.h"

namespace {

class file_safety : public pick_test {};

struct device_case {
    const char* what;
    const char* typed;
};

const device_case device_cases[] = {
    {"NUL", "NUL"},
    {"PRN in lower case", "prn"},
    {"CON (the keyboard)", "CON"},
    {"NUL with an extension", "nul.txt"},
    {"NUL with a drive and path", "C:\\NUL"},
};

class device_listing : public file_safety, public ::testing::WithParamInterface<device_case> {};

// The view is the one a missing file gives, with row 25 naming the device
// until the next key; that key (ESC) then leaves at once.
TEST_P(device_listing, is_refused_by_name_and_shows_as_a_missing_file) {
    const char* typed = GetParam().typed;
    screen_model missing, device;
    std::string bar;
    run_kelvor({"g", "/"}, key_script().line("nothere.txt").then([&] { missing = screen_model::of_sim(); }).escape());
    bool left = false;
    run_kelvor({"g", "/"}, key_script()
                               .line(typed)
                               .then([&] {
                                   device = screen_model::of_sim();
                                   bar = row_text(25);
                               })
                               .escape()
                               .then([&] { left = row_text(25).find("is a device") == std::string::npos; }));
    EXPECT_EQ(bar, std::string(typed) + " is a device, not a file");
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 80; ++c) {
            EXPECT_EQ(device.ch[r][c], missing.ch[r][c]) << "row " << r + 1 << " column " << c + 1;
            EXPECT_EQ(device.attr[r][c], missing.attr[r][c]) << "row " << r + 1 << " column " << c + 1;
        }
    EXPECT_TRUE(left) << "one ESC leaves Get-Pick";
    EXPECT_FALSE(has_file("bimodem.pth"));
}

INSTANTIATE_TEST_SUITE_P(names, device_listing, ::testing::ValuesIn(device_cases), name_from_what());

enum file_kind { read_only_file, directory_in_its_place, hidden_read_only_file };

struct write_case {
    const char* what;
    const char* file;  // the DOS name set up beforehand
    file_kind kind;
    std::vector<std::string> args;
    const char* keys;  // typed after the first wait
    const char* message;
};

const write_case write_cases[] = {
    {"a read-only BIMODEM.PTH is not tagged into", "BIMODEM.PTH", read_only_file, {"g", "/"}, "list.txt\r ",
     "Pick not saved: BIMODEM.PTH is read-only or not a file"},
    {"a read-only BIMODEM.PTH is not emptied by D", "BIMODEM.PTH", read_only_file, {"2", "9600"}, "d",
     "D (empty BIMODEM.PTH) not saved: BIMODEM.PTH is read-only or not a file"},
    {"a hidden read-only BIMODEM.PTH is not tagged into", "BIMODEM.PTH", hidden_read_only_file, {"g", "/"},
     "list.txt\r ", "Pick not saved: BIMODEM.PTH is read-only or not a file"},
    {"a read-only tag file is not made again", "KELVOR0.LST", read_only_file, {"g", "/"}, "list.txt\r ",
     "Pick not saved: the tag or name file could not be written"},
    {"a read-only name file is not made again", "KELVOR1.PTH", read_only_file, {"g", "/"}, "list.txt\r ",
     "Pick not saved: the tag or name file could not be written"},
    {"a directory named as the tag file", "KELVOR0.LST", directory_in_its_place, {"g", "/"}, "list.txt\r ",
     "Pick not saved: the tag or name file could not be written"},
    {"a read-only directory listing is not made again", "KELVOR.DIR", read_only_file, {"p", "/"}, "\r",
     "File list not saved: KELVOR.DIR cannot be created here"},
    {"a directory named as the directory listing", "KELVOR.DIR", directory_in_its_place, {"p", "/"}, "\r",
     "File list not saved: KELVOR.DIR cannot be created here"},
};

class refused_write : public file_safety, public ::testing::WithParamInterface<write_case> {};

TEST_P(refused_write, leaves_the_file_as_it_was_and_says_so) {
    const write_case& c = GetParam();
    write_file("list.txt", "named.zip  1024\n");
    const std::string before = c.kind == directory_in_its_place ? "" : download_entry("OLD.ZIP");
    if (c.kind == directory_in_its_place) {
        std::filesystem::create_directory(host_file(c.file));
    } else {
        write_file(c.file, before);
        sim_set_file_attributes(c.file, c.kind == hidden_read_only_file ? 0x03 : 0x01);
    }
    sim_enforce_read_only(false);
    std::string bar;
    key_script script = key_script().type(c.keys).then([&] { bar = row_text(25); });
    run_kelvor(c.args, script);
    EXPECT_EQ(bar.substr(0, std::string(c.message).size()), c.message) << bar;
    if (c.kind == directory_in_its_place) {
        EXPECT_TRUE(std::filesystem::is_directory(host_file(c.file)));
    } else {
        EXPECT_EQ(file_bytes(c.file), before);
    }
    if (std::string(c.file) != "BIMODEM.PTH") EXPECT_FALSE(has_file("bimodem.pth"));
}

INSTANTIATE_TEST_SUITE_P(files, refused_write, ::testing::ValuesIn(write_cases), name_from_what());

// A work file that exists is deleted and created again, never created over:
// its bytes from before are gone, and an unread name file never becomes the
// next name.
TEST_F(file_safety, work_files_are_made_anew) {
    write_file("list.txt", "named.zip  1024\n");
    write_file("kelvor0.lst", std::string(300, 'x'));
    write_file("kelvor1.pth", "STALE.ZIP");
    run_kelvor({"g", "/"}, key_script().line("list.txt").space());
    EXPECT_EQ(file_bytes("bimodem.pth"), download_entry("NAMED.ZIP"));
    EXPECT_EQ(file_bytes("kelvor0.lst"), "");
    EXPECT_EQ(file_bytes("kelvor1.pth"), "NAMED.ZIP");
}

}  // namespace

namespace {

// The name file read back short (a bad sector): the tag is either not
// saved, with the message, or saved holding the whole name that was
// tagged, never a name cut short.
class name_file_read_fault : public file_safety, public ::testing::WithParamInterface<long> {};

TEST_P(name_file_read_fault, never_saves_a_cut_name) {
    write_file("list.txt", "longname.zip  1024\n");
    std::string bar;
    key_script script = key_script().line("list.txt").then([] { sim_fail_reads_of("KELVOR1.PTH", GetParam()); });
    script.space().then([&] { bar = row_text(25); });
    run_kelvor({"g", "/"}, script);
    std::string path_file = has_file("bimodem.pth") ? file_bytes("bimodem.pth") : "";
    if (GetParam() >= 12) {
        EXPECT_EQ(path_file, download_entry("LONGNAME.ZIP"));
    } else {
        EXPECT_EQ(path_file, "") << "a name cut short was saved";
        EXPECT_EQ(bar.substr(0, 15), "Pick not saved:") << bar;
    }
}

INSTANTIATE_TEST_SUITE_P(bytes, name_file_read_fault, ::testing::Values(0L, 1L, 4L, 8L, 11L, 12L, 100L));

}  // namespace
