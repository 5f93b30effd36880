// The file-name filters: tag records in, names out, byte by byte. A tag
// record holds a character byte and an attribute byte for every cell.
#include "picking_files/work_files.h"
#include "platform/pc.h"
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
    EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), GetParam().name);
    EXPECT_EQ(read_file("kelvor0.lst"), GetParam().tag_record) << "the tag file is only read";
}

// Every character from 0x21 to 0x7E, with lower case made upper.
const std::string printable = [] {
    std::string s;
    for (int c = 0x20; c <= 0x7F; ++c) s += (char)c;
    return s;
}();
const std::string printable_kept =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`ABCDEFGHIJKLMNOPQRSTUVWXYZ{|}~";

const std::string high_bytes = [] {
    std::string s;
    for (int c = 0x80; c <= 0xFF; ++c) s += (char)c;
    return s;
}();

const std::string control_bytes = [] {
    std::string s;
    for (int c = 0x00; c < 0x20; ++c) s += (char)c;
    return s;
}();

// "readme.txt", each cell in a colour of its own.
const std::string many_colours = bytes("r\x00" "e\x0A" "a\x0D" "d\x1A" "m\x20" "e\x41" ".\x61" "t\x7A"
                                       "x\xFF" "t\x70",
                                       20);

INSTANTIATE_TEST_SUITE_P(
    Records, filter_test,
    ::testing::Values(
        filter_case{"GetPickRow", cells("readme.txt  ", '\x0A'), "README.TXT"},
        filter_case{"NameEndsAtTheFirstBlank", cells("my file.zip ", '\x0B'), "MY"},
        filter_case{"SizeAfterTheName", cells("A.ZIP 12345", '\x0A'), "A.ZIP"},
        filter_case{"BlanksBeforeTheNameDropped", cells("   a.zip 1", '\x0A'), "A.ZIP"},
        filter_case{"DroppedBytesDoNotEndIt", cells("\xB3" "a\x01" "b.zip\xB3 c", '\x0A'), "AB.ZIP"},
        filter_case{"DosCharactersKept", cells("a{1}~.t`t", '\x03'), "A{1}~.T`T"},
        filter_case{"ShortNameWithTilde", cells("progra~1.zip", '\x0A'), "PROGRA~1.ZIP"},
        filter_case{"Braces", cells("a{b}.zip", '\x0A'), "A{B}.ZIP"},
        filter_case{"BackQuote", cells("`quote`.txt", '\x0A'), "`QUOTE`.TXT"},
        filter_case{"PercentSign", cells("100%.zip", '\x0C'), "100%.ZIP"},
        filter_case{"TwoPercentSigns", cells("%%s%d", '\x0C'), "%%S%D"},
        filter_case{"RowOfBlanks", cells("            ", '\x0A'), ""},
        filter_case{"HighByteDropped", cells("AB\xFF" "cd", '\x07'), "ABCD"},
        filter_case{"DeleteDropped", cells("x\x7Fy", '\x07'), "XY"},
        filter_case{"EndMarkCharacterDropped", cells("abc\x1A" "def", '\x0A'), "ABCDEF"},
        filter_case{"LineEndCharactersDropped", cells("ab\r\ncd\nef", '\x0A'), "ABCDEF"},
        filter_case{"ControlCodesDropped", cells("<" + control_bytes + ">", '\x07'), "<>"},
        filter_case{"EveryPrintableByte", cells(printable, '\x07'), printable_kept},
        filter_case{"EveryHighByte", cells("[" + high_bytes + "]", '\x07'), "[]"},
        filter_case{"EachCellItsOwnColour", many_colours, "README.TXT"},
        // A record cut short (a full disk) ends with a character.
        filter_case{"RecordCutAfterACharacter", cells("ab", '\x70') + "c", "ABC"},
        filter_case{"EmptyRecord", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The filter over a row in every attribute there is: the attribute bytes
// never reach the name, whatever they are (0x00 black on black, 0x0A and
// 0x0D line-end codes, 0x1A the text end mark, 0x41 'A', 0x70 'p', 0xFF).
TEST_F(files_test, NameIsTheCharactersOnlyOverEveryAttribute) {
    for (int attr = 0x00; attr <= 0xFF; ++attr) {
        std::string record = cells("readme.txt  ", (char)attr);
        write_file("KELVOR0.LST", record);
        EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
        EXPECT_EQ(read_file("kelvor1.pth"), "README.TXT") << "attribute " << attr;
        EXPECT_EQ(read_file("kelvor0.lst"), record) << "attribute " << attr;
    }
}

// A name starts at the row's first character that is not a blank (a
// terminal's row often starts with one) and ends at the blank after it;
// a row of blanks names nothing.
struct blank_case {
    const char* what;
    std::string row;
    std::string name;
};

class blanks_around_the_name : public files_test, public ::testing::WithParamInterface<blank_case> {};

TEST_P(blanks_around_the_name, StartAtTheFirstCharacterAndEndAtTheNextBlank) {
    write_file("KELVOR0.LST", cells(GetParam().row, '\x07'));
    EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, blanks_around_the_name,
    ::testing::Values(blank_case{"SizeAfterTheName", "a.zip  12345", "A.ZIP"},
                      blank_case{"BlanksBefore", "  a.zip 1234", "A.ZIP"},
                      blank_case{"DosboxWelcomeRow", " Welcome to DOSBox", "WELCOME"},
                      blank_case{"NameInTheLastColumn", "           z", "Z"},
                      blank_case{"RowOfBlanks", "            ", ""},
                      blank_case{"BlankInsideEndsIt", "my file.zip ", "MY"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(files_test, FilterWithoutATagFileGivesAnEmptyName) {
    write_file("KELVOR1.PTH", "OLDNAME.ZIP");
    EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), "");
}

TEST_F(files_test, FilterWritesTheNameFileAnewEachTime) {
    write_file("KELVOR0.LST", cells("longname.txt", '\x0A'));
    EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
    write_file("KELVOR0.LST", cells("a.b", '\x0A'));
    EXPECT_EQ(run_program([] { filter_tag_file(); }), 0);
    EXPECT_EQ(read_file("kelvor1.pth"), "A.B");
}

TEST_F(files_test, TagCellsGoIntoTheTagFileAsTheyAre) {
    // Every byte value as a character and as an attribute: nothing cut at
    // a zero byte, no CR added before 0x0A, nothing ended at 0x1A.
    uint8_t row[256 * 2];
    for (int i = 0; i < 256; ++i) {
        row[2 * i] = (uint8_t)i;
        row[2 * i + 1] = (uint8_t)(255 - i);
    }
    write_file("KELVOR0.LST", "an old record");
    EXPECT_EQ(run_program([&] {
                  int handle = create_tag_file();
                  write_tag_cells(handle, row, 256);
                  dos_close(handle);
              }),
              0);
    EXPECT_EQ(read_file("kelvor0.lst"), std::string((const char*)row, sizeof row));
}

}  // namespace
