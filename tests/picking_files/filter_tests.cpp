// The file-name filter: tag records in, names out, byte by byte.
#include "picking/work_files.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking_files/files_fixture.h"

namespace {

// Captured cells: each character followed by its attribute byte.
std::string cells(const std::string& text, char attr) {
    std::string out;
    for (char c : text) {
        out += c;
        out += attr;
    }
    return out;
}

struct filter_case {
    const char* what;
    std::string tag_record;
    std::string name;
};

class filter_test : public files_test, public ::testing::WithParamInterface<filter_case> {};

TEST_P(filter_test, WritesTheKeptCharactersToTheNameFile) {
    write_file("KELVOR0.LST", GetParam().tag_record);
    write_file("KELVOR1.PTH", "OLDNAME.ZIP");
    EXPECT_EQ(run_program(filter_tag_file), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), GetParam().name);
    EXPECT_EQ(read_file("kelvor0.lst"), GetParam().tag_record) << "the tag file is only read";
}

// Every byte from 0x21 to 0x7E except ` { } ~, with lower case made upper.
const std::string printable = [] {
    std::string s;
    for (int c = 0x20; c <= 0x7F; ++c) s += (char)c;
    return s;
}();
const std::string printable_kept =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ABCDEFGHIJKLMNOPQRSTUVWXYZ|";

const std::string high_bytes = [] {
    std::string s;
    for (int c = 0x80; c <= 0xFF; ++c) s += (char)c;
    return s;
}();

const std::string control_bytes = [] {
    std::string s;
    for (int c = 0x01; c < 0x20; ++c)
        if (c != 0x1A) s += (char)c;
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Records, filter_test,
    ::testing::Values(
        filter_case{"GetPickRow", cells("readme.txt  ", '\x0A'), "README.TXT"},
        filter_case{"BlanksInside", cells("my file.zip ", '\x0B'), "MYFILE.ZIP"},
        filter_case{"FourExcluded", cells("a{1}~.t`t", '\x03'), "A1.TT"},
        filter_case{"PercentSign", cells("100%.zip", '\x0C'), "100%.ZIP"},
        filter_case{"TwoPercentSigns", cells("%%s%d", '\x0C'), "%%S%D"},
        filter_case{"RowOfBlanks", cells("            ", '\x0A'), ""},
        filter_case{"HighByteDropped", "AB\xFF" "cd", "ABCD"},
        filter_case{"DeleteDropped", "x\x7Fy", "XY"},
        filter_case{"EndMarkEndsTheRecord", cells("abc", '\x0A') + "\x1A" + "def", "ABC"},
        filter_case{"LineEndsDropped", "ab\r\ncd\nef", "ABCDEF"},
        filter_case{"ControlCodesDropped", "<" + control_bytes + ">", "<>"},
        filter_case{"EveryPrintableByte", printable, printable_kept},
        filter_case{"EveryHighByte", "[" + high_bytes + "]", "[]"},
        filter_case{"EmptyRecord", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(files_test, FilterWithoutATagFileGivesAnEmptyName) {
    write_file("KELVOR1.PTH", "OLDNAME.ZIP");
    EXPECT_EQ(run_program(filter_tag_file), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), "");
}

TEST_F(files_test, FilterWritesTheNameFileAnewEachTime) {
    write_file("KELVOR0.LST", cells("longname.txt", '\x0A'));
    EXPECT_EQ(run_program(filter_tag_file), 0);
    write_file("KELVOR0.LST", cells("a.b", '\x0A'));
    EXPECT_EQ(run_program(filter_tag_file), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), "A.B");
}

}  // namespace
