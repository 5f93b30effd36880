// Host names that are not 8.3 names, under the short names DOSBox gives
// them in a mounted folder; what the folder lets DOS see.
#include <unistd.h>

#include "tests/support/sim_fixture.h"

namespace {

class short_names : public sim_fixture {
protected:
    std::vector<std::string> listing(const char* pattern = "*.*") {
        std::vector<std::string> found;
        dos_find_data d;
        for (int r = dos_find_first(pattern, 0x10, &d); r == 0; r = dos_find_next(&d))
            found.push_back(d.name);
        return found;
    }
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

const short_name_case short_name_cases[] = {
    {"my-capture-2024.txt", "MY-CAP~1.TXT"},
    {"My Files.zip", "MYFILE~1.ZIP"},        // blanks dropped
    {"archive.tar.gz", "ARCHIV~1.GZ"},       // the last extension
    {"readme.markdown", "README~1.MAR"},     // extension cut to three
    {"notes", "NOTES"},                      // an 8.3 name stays as it is
    {"a+b=c.txt", "A_B_C~1.TXT"},            // characters DOS refuses
    {"caf\xc3\xa9-list.txt", "CAF__-~1.TXT"},  // bytes of UTF-8
    {"x.verylongext", "X~1.VER"},
};

class short_name_forms : public short_names,
                         public ::testing::WithParamInterface<short_name_case> {};

TEST_P(short_name_forms, listed_and_opened_under) {
    write_file(GetParam().host, "bytes");
    EXPECT_EQ(listing(), std::vector<std::string>{GetParam().dos});
    EXPECT_EQ(read_dos(GetParam().dos), "bytes");
}

INSTANTIATE_TEST_SUITE_P(table, short_name_forms, ::testing::ValuesIn(short_name_cases));

TEST_F(short_names, numbers_go_up_in_host_name_order_past_names_taken) {
    write_file("my-capture-2024.txt", "a");
    write_file("my-capture-2025.txt", "b");
    write_file("MY-CAP~2.TXT", "taken");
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
    EXPECT_EQ(names.back(), "LONGN~10.TXT");
    EXPECT_EQ(read_dos("LONGN~10.TXT"), "9");
}

TEST_F(short_names, in_a_subdirectory) {
    std::filesystem::create_directory(folder + "/Captured Lists");
    write_file("Captured Lists/area three.txt", "3");
    EXPECT_EQ(listing(), std::vector<std::string>{"CAPTUR~1"});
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
    EXPECT_EQ(listing(), (std::vector<std::string>{"ALIAS.TXT", "INSIDE.TXT"}));
    EXPECT_EQ(read_dos("SECRET.TXT"), "(cannot open)");
    EXPECT_EQ(read_dos("AWAY\\SECRET.TXT"), "(cannot open)");
    EXPECT_EQ(read_dos("ALIAS.TXT"), "i");
    EXPECT_EQ(read_dos("..\\..\\etc\\hostname"), "(cannot open)");
    std::filesystem::remove_all(outside);
}

}  // namespace
