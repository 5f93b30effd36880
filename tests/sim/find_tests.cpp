// Directory search (4Eh/4Fh): DOS wildcard rules, the search attribute,
// names in upper case, sorted by name.
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include "tests/support/sim_fixture.h"

namespace {

// Fills the folder with one file for each rule the searches follow: no extension, mixed case, long
// names, read-only, hidden, system and a directory. A file added here also changes the expected
// lists below.
class find : public sim_fixture {
protected:
    void SetUp() override {
        // Has to run first, as write_file and folder come from the base fixture.
        sim_fixture::SetUp();
        write_file("readme.txt", "12345");
        write_file("DATA.BIN", "");
        write_file("noext", "n");
        write_file("Mixed.Cfg", "m");
        write_file("a.b", "");
        write_file("longfilename.txt", "");
        write_file("two.dots.txt", "");
        write_file("ro.txt", "");
        // The missing write permission is what later shows as the read-only attribute 0x01.
        chmod((folder + "/ro.txt").c_str(), 0444);
        write_file("secret.sys", "");
        // The host mode has no hidden or system bit, so these attributes are given to the
        // simulator under the DOS name: 0x02 is hidden, 0x04 system.
        sim_set_file_attributes("SECRET.SYS", 0x02);
        write_file("system.dat", "");
        sim_set_file_attributes("SYSTEM.DAT", 0x04);
        std::filesystem::create_directory(folder + "/sub");
        write_file("sub/inner.txt", "");
    }

    // Collects a whole search in the order it is delivered. The area d carries the search from one
    // call to the next, so the same one is passed each time. A pattern without a match skips the
    // loop and gives an empty list, and a further call must still return -1.
    static std::vector<std::string> names(const char* pattern, uint16_t attribute) {
        std::vector<std::string> found;
        dos_find_data d;
        for (int r = dos_find_first(pattern, attribute, &d); r == 0; r = dos_find_next(&d))
            found.push_back(d.name);
        EXPECT_EQ(dos_find_next(&d), -1);  // and stays done
        return found;
    }
};

struct find_case {
    const char* pattern;
    uint16_t attribute;
    std::vector<std::string> names;
};

// longfilename.txt and two.dots.txt come under their short names.
const std::vector<std::string> plain = {"A.B",        "DATA.BIN", "LONGFI~1.TXT", "MIXED.CFG",
                                        "NOEXT",      "README.TXT", "RO.TXT", "TWODOT~1.TXT"};
// Together with plain, this must stand above find_cases, which copies both lists when the program
// starts.
const std::vector<std::string> text_files = {"LONGFI~1.TXT", "README.TXT", "RO.TXT", "TWODOT~1.TXT"};

// Takes its arguments by value, so the shared lists stay unchanged. The sort puts the added names
// where the search delivers them: SUB comes between RO.TXT and TWODOT~1.TXT.
std::vector<std::string> with(std::vector<std::string> v, std::vector<std::string> more) {
    v.insert(v.end(), more.begin(), more.end());
    std::sort(v.begin(), v.end());
    return v;
}

const find_case find_cases[] = {
    {"*.*", 0x00, plain},
    {"*.*", 0x01, plain},
    {"*.*", 0x20, plain},
    {"*.*", 0x10, with(plain, {"SUB"})},
    {"*.*", 0x02, with(plain, {"SECRET.SYS"})},
    {"*.*", 0x04, with(plain, {"SYSTEM.DAT"})},
    {"*.*", 0x16, with(plain, {"SECRET.SYS", "SUB", "SYSTEM.DAT"})},
    {"*.*", 0x08, {}},
    {"*.TXT", 0x00, text_files},
    {"*.txt", 0x00, text_files},
    {"??????~1.TXT", 0x00, {"LONGFI~1.TXT", "TWODOT~1.TXT"}},
    {"*", 0x00, {"NOEXT"}},
    {"*.", 0x00, {"NOEXT"}},
    {"*", 0x10, {"NOEXT", "SUB"}},
    {"R?ADME.*", 0x00, {"README.TXT"}},
    {"????.BIN", 0x00, {"DATA.BIN"}},
    {"???.BIN", 0x00, {}},
    {"DATA?.BIN", 0x00, {"DATA.BIN"}},
    {"DATA.B?", 0x00, {}},
    {"DATA.B??", 0x00, {"DATA.BIN"}},
    {"?.*", 0x00, {"A.B"}},
    {"NOEXT.*", 0x00, {"NOEXT"}},
    {"noext", 0x00, {"NOEXT"}},
    {"MIXED.CFG", 0x00, {"MIXED.CFG"}},
    {"R*.TXT", 0x00, {"README.TXT", "RO.TXT"}},
    {"RE*ME.TXT", 0x00, {"README.TXT"}},  // the * fills the name: RE??????.TXT
    {"C:\\*.BIN", 0x00, {"DATA.BIN"}},
    {"\\*.BIN", 0x00, {"DATA.BIN"}},
    {"SUB\\*.*", 0x00, {"INNER.TXT"}},
    {"SUB\\*.*", 0x10, {".", "..", "INNER.TXT"}},
    {"C:\\SUB\\I*.*", 0x10, {"INNER.TXT"}},
    {"NOPE\\*.*", 0x10, {}},
    {"*.XYZ", 0x00, {}},
    {"D:\\*.*", 0x00, {}},
};

class find_patterns : public find, public ::testing::WithParamInterface<find_case> {};

TEST_P(find_patterns, names_in_order) {
    const find_case& c = GetParam();
    // Comparing whole lists checks the order as well as the names.
    EXPECT_EQ(names(c.pattern, c.attribute), c.names);
}

INSTANTIATE_TEST_SUITE_P(patterns, find_patterns, ::testing::ValuesIn(find_cases));

TEST_F(find, entry_fields) {
    struct tm t = {};
    // The C fields count years from 1900 and months from 0, so 2 is March.
    t.tm_year = 1994 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 17;
    t.tm_hour = 14;
    t.tm_min = 30;
    t.tm_sec = 46;
    // -1 lets mktime work out whether daylight saving applies on that day.
    t.tm_isdst = -1;
    struct utimbuf times = {mktime(&t), mktime(&t)};
    utime((folder + "/readme.txt").c_str(), &times);
    dos_find_data d;
    // Filled with junk, so a field the search forgets to set cannot pass as a lucky 0.
    memset(&d, 0xEE, sizeof d);
    ASSERT_EQ(dos_find_first("README.TXT", 0, &d), 0);
    EXPECT_STREQ(d.name, "README.TXT");
    EXPECT_EQ(d.size, 5u);
    EXPECT_EQ(d.attribute, 0x20);
    // The date packs years since 1980, month and day: 14 << 9 | 3 << 5 | 17 is 7281.
    EXPECT_EQ(d.date, (1994 - 1980) << 9 | 3 << 5 | 17);
    // Seconds are kept in steps of two to fit 5 bits, so 46 is stored as 23.
    EXPECT_EQ(d.time, 14 << 11 | 30 << 5 | 23);
    ASSERT_EQ(dos_find_first("RO.TXT", 0, &d), 0);
    // Archive 0x20 plus read-only 0x01, the latter from the host mode 0444.
    EXPECT_EQ(d.attribute, 0x21);
    ASSERT_EQ(dos_find_first("SUB", 0x10, &d), 0);
    EXPECT_EQ(d.attribute, 0x10);
    EXPECT_EQ(d.size, 0u);
    ASSERT_EQ(dos_find_first("SECRET.SYS", 0x02, &d), 0);
    EXPECT_EQ(d.attribute, 0x22);
}

// Two searches run in turn. Each position belongs to its own area, so ending a or moving it on
// does not disturb b.
TEST_F(find, two_searches_with_their_own_areas) {
    dos_find_data a, b;
    ASSERT_EQ(dos_find_first("R*.TXT", 0, &a), 0);
    ASSERT_EQ(dos_find_first("*.*", 0, &b), 0);
    EXPECT_STREQ(a.name, "README.TXT");
    EXPECT_STREQ(b.name, "A.B");
    ASSERT_EQ(dos_find_next(&a), 0);
    EXPECT_STREQ(a.name, "RO.TXT");
    ASSERT_EQ(dos_find_next(&b), 0);
    EXPECT_STREQ(b.name, "DATA.BIN");
    EXPECT_EQ(dos_find_next(&a), -1);
}

// An area of zeros holds no search, and asking it for the next name must fail.
TEST_F(find, a_fresh_area_has_no_search) {
    dos_find_data d = {};
    EXPECT_EQ(dos_find_next(&d), -1);
}

// The hidden attribute keeps a file out of searches only; opening it by its name still works.
TEST_F(find, hidden_files_open_by_name) {
    int h = dos_open("SECRET.SYS", 0);
    EXPECT_GE(h, 5);
    dos_close(h);
}

}  // namespace
