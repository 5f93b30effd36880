// Host names that are not 8.3 names, under the short names DOSBox gives
// them in a mounted folder; what the folder lets DOS see.
#include <unistd.h>

#include "tests/support/sim_fixture.h"

namespace {

class short_names : public sim_fixture {
protected:
    // Names come in the order DOS hands them out and are not sorted here, so tests that compare a
    // whole list also check that order. Attribute 0x10 lets directories in beside plain files,
    // which in_a_subdirectory needs. If the first search fails, the list is empty.
    std::vector<std::string> listing(const char* pattern = "*.*") {
        std::vector<std::string> found;
        dos_find_data d;
        for (int r = dos_find_first(pattern, 0x10, &d); r == 0; r = dos_find_next(&d))
            found.push_back(d.name);
        return found;
    }
    // Exactly this host name (write_file would match another case).
    void write_host(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before a DOS call can look at it.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    // Puts each outcome into one string, so that a failed open can be told from an empty file. At
    // most 63 bytes are read, and longer contents would be cut. A failed read gives an empty
    // string, since a negative count turned into size_t would be a huge length.
    std::string read_dos(const char* name) {
        int h = dos_open(name, 0);
        if (h < 0) return "(cannot open)";
        char buffer[64] = {};
        int got = dos_read(h, buffer, sizeof buffer - 1);
        dos_close(h);
        return std::string(buffer, got > 0 ? (size_t)got : 0);
    }
};

struct short_name_case {
    const char* host;
    const char* dos;
};

// A shortened name keeps up to six characters before ~1, to make eight: my-capture-2024 gives
// MY-CAP~1. A replaced character calls for a number even where the name is short, as a+b=c becomes
// A_B_C~1. The two UTF-8 bytes of an accented letter are replaced one by one, so they leave two
// underscores.
const short_name_case short_name_cases[] = {
    {"my-capture-2024.txt", "MY-CAP~1.TXT"},
    {"My Files.zip", "MYFILE~1.ZIP"},        // blanks dropped
    {"archive.tar.gz", "ARCHIV~1.GZ"},       // the last extension
    {"readme.markdown", "README~1.MAR"},     // extension cut to three
    {"notes", "NOTES"},                      // an 8.3 name stays as it is
    {"a+b=c.txt", "A_B_C~1.TXT"},            // characters DOS refuses
    {"caf\xc3\xa9-list.txt", "CAF__-~1.TXT"},  // bytes of UTF-8
    {"x.verylongext", "X~1.VER"},
    {"\xc3\xa9moji.zip", "__MOJI~1.ZIP"},     // an 8.3 name but for its UTF-8
    {"na\xc3\xafve", "NA__VE~1"},
    {"Mixed.Cfg", "MIXED.CFG"},               // any case of ASCII is upper-cased
};

class short_name_forms : public short_names,
                         public ::testing::WithParamInterface<short_name_case> {};

TEST_P(short_name_forms, listed_and_opened_under) {
    write_file(GetParam().host, "bytes");
    EXPECT_EQ(listing(), std::vector<std::string>{GetParam().dos});
    EXPECT_EQ(read_dos(GetParam().dos), "bytes");
}

INSTANTIATE_TEST_SUITE_P(table, short_name_forms, ::testing::ValuesIn(short_name_cases));

// Host names that come to the same DOS name: the first in host-name
// order keeps it (the upper-case spelling sorts first), the others get
// ~N names; each name opens its own file.
struct folder_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> host_to_dos;
};

// Entries are in creation order, which must not matter. Sorted by bytes, differ_in_case runs
// NOTES.TXT, Notes.Txt, notes.txt, hence the plain name, ~1 and ~2. In alias_passes_an_8_3_name
// the long name sorts first, since '-' is below '~', yet it takes ~2, because ~1 is the real name
// of the other file.
const folder_case folder_cases[] = {
    {"differ_in_case",
     {{"notes.txt", "NOTES~2.TXT"}, {"NOTES.TXT", "NOTES.TXT"}, {"Notes.Txt", "NOTES~1.TXT"}}},
    {"lower_and_mixed_only", {{"notes.txt", "NOTES~1.TXT"}, {"Notes.txt", "NOTES.TXT"}}},
    {"alias_passes_an_8_3_name", {{"a-long-name.txt", "A-LONG~2.TXT"}, {"a-long~1.txt", "A-LONG~1.TXT"}}},
    {"long_and_8_3", {{"Read Me.txt", "README~1.TXT"}, {"readme.txt", "README.TXT"}}},
    {"utf8_beside_ascii", {{"\xc3\xa9moji.zip", "__MOJI~1.ZIP"}, {"moji.zip", "MOJI.ZIP"}}},
};

class colliding_names : public short_names, public ::testing::WithParamInterface<folder_case> {};

TEST_P(colliding_names, each_opens_its_own_file) {
    std::vector<std::string> expected;
    for (const auto& entry : GetParam().host_to_dos) {
        // The content is the file's own host name, so reading it back through a DOS name shows
        // which file was opened.
        write_host(entry.first, entry.first);
        expected.push_back(entry.second);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
    for (const auto& entry : GetParam().host_to_dos)
        EXPECT_EQ(read_dos(entry.second.c_str()), entry.first) << entry.second;
}

INSTANTIATE_TEST_SUITE_P(table, colliding_names, ::testing::ValuesIn(folder_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(short_names, a_name_once_shown_stays_with_its_file) {
    write_host("notes.txt", "lower");
    // This listing is a needed step: it ties NOTES.TXT to notes.txt while no other file competes
    // for the name.
    EXPECT_EQ(listing(), std::vector<std::string>{"NOTES.TXT"});
    write_host("NOTES.TXT", "upper");  // sorts first, but comes later
    EXPECT_EQ(listing(), (std::vector<std::string>{"NOTES.TXT", "NOTES~1.TXT"}));
    EXPECT_EQ(read_dos("NOTES.TXT"), "lower");
    EXPECT_EQ(read_dos("NOTES~1.TXT"), "upper");
    // Its 8.3 name is free again once the file has gone.
    std::filesystem::remove(folder + "/notes.txt");
    // The file that is left keeps its number and does not move up to the plain name.
    EXPECT_EQ(listing(), std::vector<std::string>{"NOTES~1.TXT"});
    EXPECT_EQ(read_dos("NOTES.TXT"), "(cannot open)");
}

TEST_F(short_names, a_new_file_never_takes_the_host_name_of_another) {
    write_host("NOTES.TXT", "upper");
    write_host("notes.txt", "lower");
    EXPECT_EQ(listing(), (std::vector<std::string>{"NOTES.TXT", "NOTES~1.TXT"}));
    std::filesystem::remove(folder + "/NOTES.TXT");
    // No DOS name stands in the way now, but notes.txt still differs from this one by case alone.
    // Creating must make a new host file and not empty notes.txt.
    int h = dos_create("NOTES.TXT");
    ASSERT_GE(h, 0);
    dos_write(h, "new", 3);
    dos_close(h);
    EXPECT_EQ(read_dos("NOTES.TXT"), "new");
    EXPECT_EQ(read_dos("NOTES~1.TXT"), "lower");
    std::ifstream in(folder + "/notes.txt");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "lower");
}

TEST_F(short_names, numbers_go_up_in_host_name_order_past_names_taken) {
    write_file("my-capture-2024.txt", "a");
    write_file("my-capture-2025.txt", "b");
    write_file("MY-CAP~2.TXT", "taken");
    // No listing comes before this one, so all three names are settled together. 2024 sorts first
    // and gets ~1; 2025 would get ~2, but a real file has that name, so it goes on to ~3.
    EXPECT_EQ(listing(), (std::vector<std::string>{"MY-CAP~1.TXT", "MY-CAP~2.TXT", "MY-CAP~3.TXT"}));
    EXPECT_EQ(read_dos("MY-CAP~1.TXT"), "a");
    EXPECT_EQ(read_dos("MY-CAP~3.TXT"), "b");
    EXPECT_EQ(read_dos("MY-CAP~2.TXT"), "taken");
}

TEST_F(short_names, stay_the_same_for_the_run_when_files_come_and_go) {
    write_file("my-capture-2025.txt", "b");
    EXPECT_EQ(listing(), std::vector<std::string>{"MY-CAP~1.TXT"});
    write_file("my-capture-2024.txt", "a");  // sorts first, but comes later
    std::filesystem::remove(folder + "/my-capture-2025.txt");
    write_file("my-capture-2026.txt", "c");
    // ~1 stays reserved for my-capture-2025.txt although that file is gone, so the two new ones
    // start at ~2. They are first listed together here, and host-name order gives 2024 the lower
    // number.
    EXPECT_EQ(listing(), (std::vector<std::string>{"MY-CAP~2.TXT", "MY-CAP~3.TXT"}));
    EXPECT_EQ(read_dos("MY-CAP~2.TXT"), "a");
    EXPECT_EQ(read_dos("MY-CAP~1.TXT"), "(cannot open)");
    write_file("my-capture-2025.txt", "b again");
    EXPECT_EQ(read_dos("MY-CAP~1.TXT"), "b again");
}

TEST_F(short_names, ten_and_more_take_a_character_of_the_name) {
    for (int i = 0; i < 10; ++i) write_file("longname-" + std::to_string(i) + ".txt", std::to_string(i));
    std::vector<std::string> names = listing();
    ASSERT_EQ(names.size(), 10u);
    // ~10 needs three characters, so five of the name are left. It comes last because '~' sorts
    // above the 'A' in LONGNA~1.
    EXPECT_EQ(names.back(), "LONGN~10.TXT");
    EXPECT_EQ(read_dos("LONGN~10.TXT"), "9");
}

TEST_F(short_names, in_a_subdirectory) {
    std::filesystem::create_directory(folder + "/Captured Lists");
    write_file("Captured Lists/area three.txt", "3");
    EXPECT_EQ(listing(), std::vector<std::string>{"CAPTUR~1"});
    // Each part of the path goes by its own short name: blanks are dropped, and six characters of
    // AREATHREE are kept.
    EXPECT_EQ(read_dos("C:\\CAPTUR~1\\AREATH~1.TXT"), "3");
}

TEST_F(short_names, dot_files_and_links_out_of_the_folder_are_not_seen) {
    write_file(".hidden", "h");
    write_file("inside.txt", "i");
    char outside_pattern[] = "/tmp/sim-outside-XXXXXX";
    std::string outside = mkdtemp(outside_pattern);
    std::ofstream(outside + "/secret.txt") << "s";
    ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), (folder + "/secret.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/away").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/inside.txt").c_str(), (folder + "/alias.txt").c_str()), 0);
    // Where a link ends up decides: alias.txt points at a file in the folder and is shown, while
    // secret.txt and away lead outside and are left out.
    EXPECT_EQ(listing(), (std::vector<std::string>{"ALIAS.TXT", "INSIDE.TXT"}));
    EXPECT_EQ(read_dos("SECRET.TXT"), "(cannot open)");
    EXPECT_EQ(read_dos("AWAY\\SECRET.TXT"), "(cannot open)");
    EXPECT_EQ(read_dos("ALIAS.TXT"), "i");
    EXPECT_EQ(read_dos("..\\..\\etc\\hostname"), "(cannot open)");
    // Nor does a file DOS creates under that name write through the link.
    int h = dos_create("SECRET.TXT");
    EXPECT_GE(h, 0);
    dos_write(h, "new", 3);
    dos_close(h);
    std::ifstream left(outside + "/secret.txt");
    std::string kept((std::istreambuf_iterator<char>(left)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "s");
    std::filesystem::remove_all(outside);
}

}  // namespace
