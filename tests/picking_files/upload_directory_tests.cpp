// The upload directory read out of BIMODEM.CFG at offset 41.
#include <string.h>

#include "picking_files/path_file.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking_files/files_fixture.h"

namespace {

// The 11 characters of the first path are padded with 30 zero bytes, which puts at_41 exactly at
// offset 41. An empty at_41 gives a file that ends right where the field would begin.
std::string config_with(const std::string& at_41) {
    std::string head = "C:\\DOWNLOAD";
    head.resize(41, '\0');
    return head + at_41;
}

struct directory_case {
    const char* what;
    std::string config;  // "<missing>": no file
    std::string directory;
};

class upload_directory_test : public files_test, public ::testing::WithParamInterface<directory_case> {};

// The buffer is 80 characters, the ending zero and 8 guard bytes. Filling it with Z beforehand
// shows every byte the call touches.
TEST_P(upload_directory_test, ReadsTheFieldAndLeavesTheFileAsItWas) {
    const directory_case& c = GetParam();
    if (c.config != "<missing>") write_file("BIMODEM.CFG", c.config);
    char out[81 + 8];
    memset(out, 'Z', sizeof out);
    EXPECT_EQ(run_program([&] { read_upload_directory(out); }), 0);
    EXPECT_EQ(std::string(out), c.directory);
    // Nothing after the ending zero may change, even inside the 81 bytes: for C:\UP the zero is
    // byte 5, and bytes 6 to 88 must still be Z. Copying the whole field first and cutting it
    // afterwards would fail here.
    for (size_t i = c.directory.size() + 1; i < sizeof out; ++i) EXPECT_EQ(out[i], 'Z') << "byte " << i;
    // For the Missing case this compares "<missing>" with itself, so it also checks that reading
    // does not create the file.
    EXPECT_EQ(read_file("BIMODEM.CFG"), c.config);
}

// 3 + 77 characters, the longest directory taken. With EXTRA behind it the field has no end mark
// of its own, and the length limit alone must stop the read.
const std::string eighty = std::string("C:\\") + std::string(77, 'D');

// Fields with zero bytes inside are built by bytes with a length, since a plain literal would end
// at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Configs, upload_directory_test,
    ::testing::Values(
        directory_case{"ZeroEnded", config_with(bytes("C:\\UPLOADS\0\0\0junk", 18)), "C:\\UPLOADS"},
        directory_case{"BlankEnded", config_with("C:\\UP LOADS"), "C:\\UP"},
        directory_case{"EndOfFile", config_with("D:\\FILES"), "D:\\FILES"},
        directory_case{"EightyBytes", config_with(eighty + "EXTRA"), eighty},
        directory_case{"ExactlyEighty", config_with(eighty), eighty},
        directory_case{"EmptyField", config_with(bytes("\0C:\\X", 5)), ""},
        directory_case{"BlankFirst", config_with(" C:\\X"), ""},
        directory_case{"ShorterThanTheOffset", "C:\\DOWNLOAD", ""},
        directory_case{"EndsAtTheOffset", config_with(""), ""},
        directory_case{"TextEndMark", config_with("C:\\UP\x1aLOADS"), "C:\\UP"},
        directory_case{"Missing", "<missing>", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// BIMODEM.CFG is only read: one that may not be written (read-only, or
// read-only and hidden as some set-ups keep it) still gives its directory.
struct attribute_case {
    const char* what;
    // DOS attribute bits: 0x01 read-only, 0x02 hidden, 0x20 archive; 0x03 and 0x21 are sums of
    // these.
    uint8_t attributes;
};

class upload_directory_attributes : public files_test, public ::testing::WithParamInterface<attribute_case> {};

TEST_P(upload_directory_attributes, ReadsTheField) {
    // The blank after UPLOADS ends the name, so " rest" must not come back with it.
    write_file("BIMODEM.CFG", config_with("C:\\UPLOADS rest"));
    sim_set_file_attributes("BIMODEM.CFG", GetParam().attributes);
    char out[81] = "old";
    EXPECT_EQ(run_program([&] { read_upload_directory(out); }), 0);
    EXPECT_EQ(std::string(out), "C:\\UPLOADS");
    EXPECT_EQ(read_file("BIMODEM.CFG"), config_with("C:\\UPLOADS rest"));
}

INSTANTIATE_TEST_SUITE_P(Attributes, upload_directory_attributes,
                         ::testing::Values(attribute_case{"Ordinary", 0x00}, attribute_case{"ReadOnly", 0x01},
                                           attribute_case{"ReadOnlyHidden", 0x03},
                                           attribute_case{"Archive", 0x20},
                                           attribute_case{"ReadOnlyArchive", 0x21}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(files_test, UploadDirectoryIsEmptyWhenTheFileCannotBeOpened) {
    // A good config is in place, so the empty result can come only from the refused open.
    write_file("BIMODEM.CFG", config_with("C:\\UPLOADS"));
    sim_fail_open("BIMODEM.CFG");
    // The old text shows that a failed open must still store an empty string, not leave the
    // caller's buffer as it was.
    char out[81] = "old";
    EXPECT_EQ(run_program([&] { read_upload_directory(out); }), 0);
    EXPECT_EQ(std::string(out), "");
}

}  // namespace
