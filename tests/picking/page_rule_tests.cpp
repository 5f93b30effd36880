// The page rule over whole listings: paged with ENTER from the first page
// to the end message, the pages hold every line of the file, in order,
// each exactly once, one row for each 80 characters of it, and nothing
// scrolls within the window.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/picking/pick_session.h"

namespace {

// The rows a listing without codes gives: each line in pieces of 80, an
// empty line as one empty row; CR LF and LF end lines.
std::vector<std::string> rows_of(const std::string& listing) {
    std::vector<std::string> rows;
    std::string line;
    bool open = false;
    auto end_line = [&] {
        size_t at = 0;
        do {
            std::string piece = line.substr(at, 80);
            while (!piece.empty() && piece.back() == ' ') piece.pop_back();
            rows.push_back(piece);
            at += 80;
        } while (at < line.size());
        line.clear();
        open = false;
    };
    for (char c : listing) {
        if (c == '\r') continue;
        if (c == '\n') {
            end_line();
        } else {
            line += c;
            open = true;
        }
    }
    if (open) end_line();
    return rows;
}

std::string generated_listing(int lines, unsigned seed) {
    // Lengths that meet the row's limit: 0, 1, 79, 80, 81, 159, 160, 161,
    // 240 and a few in between; line ends LF or CR LF.
    const int lengths[] = {0, 1, 12, 45, 79, 80, 80, 80, 81, 120, 159, 160, 161, 240};
    std::string text;
    uint32_t x = seed;
    for (int i = 0; i < lines; ++i) {
        x = x * 1103515245u + 12345u;
        int n = lengths[(x >> 16) % (sizeof lengths / sizeof lengths[0])];
        std::string line = "L" + std::to_string(i) + ":";
        while ((int)line.size() < n) line += (char)('a' + (line.size() + i) % 26);
        line.resize(n);
        text += line + ((x >> 8) % 3 == 0 ? "\r\n" : "\n");
    }
    return text;
}

std::string eighty_column_listing(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string line = "FILE" + std::to_string(i) + ".ZIP ";
        while (line.size() < 80) line += (char)('A' + (line.size() + i) % 26);
        text += line + "\r\n";
    }
    return text;
}

std::string source_file(const std::string& path) {
    std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct listing_case {
    const char* name;
    std::string listing;
};

const listing_case listing_cases[] = {
    {"generated_mixed_lengths", generated_listing(600, 7)},
    {"generated_other_seed", generated_listing(333, 91)},
    {"eighty_column_lines", eighty_column_listing(23 * 9)},
    {"eighty_column_lines_not_a_whole_page", eighty_column_listing(100)},
    {"long_lines_only", std::string(80 * 23 * 3 + 17, 'q') + "\n"},
    {"demo_files_listing", source_file("demo/FILES.TXT")},
    {"dosbox_session_listing", source_file("tests/picking/dosbox/FILES.LST")},
};

class page_rule : public pick_test, public ::testing::WithParamInterface<listing_case> {};

TEST_P(page_rule, every_line_once_in_order) {
    const std::string& listing = GetParam().listing;
    ASSERT_FALSE(listing.empty());
    std::vector<std::string> expected = rows_of(listing);
    write_file("list.txt", listing);

    std::vector<std::string> shown;
    bool ended = false;
    int pages = 0;
    key_script script;
    script.line("list.txt");
    std::function<void()> take_page = [&] {
        ++pages;
        for (int r = 1; r <= 23 && !ended; ++r) {
            if (row_text(r) == "end of file") {
                ended = true;
                EXPECT_EQ(row_text(r + 1), "") << "page " << pages;
            } else {
                shown.push_back(row_text(r));
            }
        }
        // The window never scrolled: row 24 stays empty and the help bar
        // stays on row 25.
        EXPECT_EQ(row_text(24), "") << "page " << pages;
        EXPECT_EQ(row_text(25), help_bar_text()) << "page " << pages;
    };
    int page_limit = (int)expected.size() / 23 + 2;
    for (int p = 0; p < page_limit; ++p) script.then([&] {
            if (!ended) take_page();
        }).enter();
    run_kelvor({"g", "/"}, script);

    EXPECT_TRUE(ended);
    EXPECT_GE(pages, (int)expected.size() / 23 + 1);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(shown[i], expected[i]) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(listings, page_rule, ::testing::ValuesIn(listing_cases),
                         [](const ::testing::TestParamInfo<listing_case>& info) { return info.param.name; });

}  // namespace
