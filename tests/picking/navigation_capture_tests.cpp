// End, find and PgUp beyond the table of page starts over coloured
// captures and long lines: each page they reach shows the same cells,
// characters and attributes, as the rows ENTER pages through from the top,
// and begins on a row that ENTER's paging also shows.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "picking/page_starts.h"
#include "tests/picking/pick_session.h"

namespace {

const char end_row[] = "end of file";

// A row's 80 cells, character and attribute, as one string.
using cells = std::string;

cells row_cells(const screen_model& s, int row) {
    cells c;
    for (int col = 0; col < 80; ++col) {
        c.push_back((char)s.ch[row - 1][col]);
        c.push_back((char)s.attr[row - 1][col]);
    }
    return c;
}

std::string row_chars(const cells& c) {
    std::string s;
    for (size_t i = 0; i < c.size(); i += 2) s.push_back(c[i]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string esc(const std::string& rest) { return "\x1b" + rest; }

std::string tag_of(int line) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "N%04d:", line);
    return tag;
}

// Lines of every kind the interpreter treats specially, each with a tag
// of its own (N0001: ...) that find can look for: colours set by SGR and
// @X and carried on, long lines with codes in them, lines of exactly 80
// shown columns, a control sequence open over a line end, an @X guess
// that turns out to be text right at the row's end (held text drawn on
// the next row), TAB, BS, a lone CR overwriting, a dropped ESC sequence.
std::string coloured_capture(int lines, unsigned seed, bool cr_only) {
    const char* end = cr_only ? "\r" : "\n";
    std::string text;
    uint32_t x = seed;
    bool open_sequence = false;
    for (int i = 1; i <= lines; ++i) {
        x = x * 1103515245u + 12345u;
        int kind = (int)((x >> 16) % 12);
        std::string line;
        if (open_sequence) line += "4m";  // ends the ESC [ 4 of the line before
        open_sequence = false;
        std::string tag = tag_of(i);
        switch (kind) {
        case 0:
            line += esc("[1;3" + std::to_string((x >> 8) % 8) + "m") + tag + " coloured";
            break;
        case 1: {
            const char hex[] = "0123456789ABCDEF";
            line += std::string("@X") + hex[(x >> 4) % 8] + hex[(x >> 9) % 16] + tag + " pcboard";
            break;
        }
        case 2: {
            line += tag;
            int n = 100 + (int)((x >> 5) % 150);
            while ((int)line.size() < n) line += (char)('a' + line.size() % 26);
            line.insert(line.size() / 2, esc("[0;4" + std::to_string((x >> 7) % 8) + "m"));
            break;
        }
        case 3:
            line += tag + esc("[32m");
            while (row_chars(line).size() < 80 + esc("[32m").size()) line += 'e';
            break;
        case 4:
            line += tag + " open sequence" + esc("[4");
            open_sequence = !cr_only;
            if (cr_only) line += "2m";
            break;
        case 5:
            line += tag;
            while (line.size() < 79) line += '-';
            line += "@XQheld";
            break;
        case 6:
            line += tag + "\tTAB\b\bBS" + esc("(B") + "\x07";
            break;
        case 7:
            line += esc("[0m") + tag + " reset";
            break;
        case 8:
            line += cr_only ? tag + " more" : "More?\r" + tag + " overwrote";
            break;
        default:
            line += tag + " plain " + std::to_string(x % 1000);
            break;
        }
        text += line;
        text += (!cr_only && (x >> 3) % 3 == 0) ? std::string("\r\n") : std::string(end);
    }
    // The last page in a colour set well before it.
    text += esc("[1;36;41m") + end;
    for (int i = lines + 1; i <= lines + 30; ++i) text += tag_of(i) + " tail" + end;
    return text;
}

// Plain lines meeting the row's limit: 0, 79, 80, 81, 160, 161 and others.
std::string long_lines(int lines) {
    const int lengths[] = {0, 7, 79, 80, 80, 81, 120, 160, 161, 240};
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        std::string line = tag_of(i);
        int n = lengths[(i * 7) % 10];
        while ((int)line.size() < n) line += (char)('a' + line.size() % 26);
        text += line + "\n";
    }
    return text;
}

// Lines without a code or a tag.
std::string plain_lines(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "plain " + std::string(60, (char)('a' + i % 26)) + "\n";
    return text;
}

struct listing_case {
    const char* name;
    std::string listing;
};

const listing_case listing_cases[] = {
    {"coloured_capture", coloured_capture(900, 5, false)},
    {"coloured_capture_other_seed", coloured_capture(1000, 77, false)},
    {"coloured_capture_cr_only", coloured_capture(900, 13, true)},
    {"long_and_80_column_lines", long_lines(700)},
    // Colours only after 6 KB of plain lines: past the first 4 KB, where
    // the scans learn how far the listing is plain.
    {"plain_then_coloured", plain_lines(90) + coloured_capture(600, 21, false)},
};

enum { page_rows = 23, enter_pages = 90 };

class navigation_capture : public pick_test, public ::testing::WithParamInterface<listing_case> {
protected:
    std::vector<cells> listing_rows;       // every row ENTER shows, in order
    std::vector<size_t> page_first_rows;   // where each ENTER page begins
    bool ended = false;

    // ENTER from the first page to the end message, every row kept. From
    // Home: the page shown at the start is cleared in the prompt's colour,
    // its blanks' attributes differ from every later page's.
    void page_through(key_script& script) {
        script.key(key_home);
        for (int p = 0; p < enter_pages; ++p) {
            script.then([this] {
                if (ended) return;
                screen_model s = screen_model::of_sim();
                page_first_rows.push_back(listing_rows.size());
                for (int r = 1; r <= page_rows; ++r) {
                    cells c = row_cells(s, r);
                    if (row_chars(c) == end_row) {
                        ended = true;
                        break;
                    }
                    listing_rows.push_back(c);
                }
            });
            script.enter();
        }
        script.key(key_home);
    }

    // The page on the screen is the listing's rows from first on.
    void expect_page_at(size_t first, const std::string& what) {
        screen_model s = screen_model::of_sim();
        for (int r = 1; r <= page_rows && first + r - 1 < listing_rows.size(); ++r)
            EXPECT_EQ(row_cells(s, r), listing_rows[first + r - 1])
                << what << ": row " << r << " shows \"" << row_chars(row_cells(s, r)) << "\", ENTER's row "
                << first + r - 1 << " \"" << row_chars(listing_rows[first + r - 1]) << "\"";
    }

    // The first row of the listing whose characters hold text.
    size_t row_holding(const std::string& text) const {
        for (size_t i = 0; i < listing_rows.size(); ++i)
            if (row_chars(listing_rows[i]).find(text) != std::string::npos) return i;
        return listing_rows.size();
    }
};

TEST_P(navigation_capture, end_shows_the_last_rows_as_enter_does) {
    write_file("list.txt", GetParam().listing);
    key_script script = key_script().line("list.txt");
    page_through(script);
    script.key(key_end).then([this] {
        ASSERT_TRUE(ended);
        ASSERT_GE(listing_rows.size(), (size_t)page_rows);
        expect_page_at(listing_rows.size() - page_rows, "End");
    });
    // ENTER after End: the end message, nothing skipped or shown twice.
    script.enter().then([] { EXPECT_EQ(row_text(1), end_row); });
    run_kelvor({"g", "/"}, script);
    EXPECT_TRUE(ended);
    // Again straight from the first page of a new run, where no page start
    // near the end is remembered: the whole listing is read for its state.
    bool shown = false;
    run_kelvor({"g", "/"}, key_script().line("list.txt").key(key_end).then([&] {
        expect_page_at(listing_rows.size() - page_rows, "End from the first page");
        shown = true;
    }));
    EXPECT_TRUE(shown);
}

TEST_P(navigation_capture, find_shows_the_rows_enter_shows_from_the_found_line) {
    const std::string& listing = GetParam().listing;
    write_file("list.txt", listing);
    key_script script = key_script().line("list.txt");
    page_through(script);
    int lines = (int)std::count(listing.begin(), listing.end(), listing.find('\n') == std::string::npos ? '\r' : '\n');
    int checked = 0;
    // Tags over the whole listing, each found from the top (Home first).
    for (int line = 30; line <= lines; line += lines / 17) {
        std::string tag = tag_of(line);
        if (listing.find(tag) == std::string::npos) continue;
        script.key(key_home).type("/").line(tag).then([this, tag, &checked] {
            size_t at = row_holding(tag);
            ASSERT_LT(at, listing_rows.size()) << tag;
            expect_page_at(at, "find " + tag);
            ++checked;
        });
        // And on from there with ENTER: the rows after the found page.
        script.enter().then([this, tag] {
            size_t at = row_holding(tag) + page_rows;
            if (at < listing_rows.size()) expect_page_at(at, "ENTER after find " + tag);
        });
    }
    run_kelvor({"g", "/"}, script);
    EXPECT_GE(checked, 10);
}

TEST_P(navigation_capture, page_up_beyond_the_table_shows_enter_pages) {
    write_file("list.txt", GetParam().listing);
    key_script script = key_script().line("list.txt");
    page_through(script);
    // Forward again, then back to the first page: the last pages before
    // come from the table, the earlier ones from reading the listing.
    const int forward = 40;
    script.enter(forward);
    int checked = 0;
    for (int p = forward - 1; p >= 0; --p)
        script.key(key_page_up).then([this, p, &checked] {
            ASSERT_LT((size_t)p, page_first_rows.size());
            expect_page_at(page_first_rows[p], "PgUp to page " + std::to_string(p + 1));
            ++checked;
        });
    run_kelvor({"g", "/"}, script);
    static_assert(forward > page_start_memory + 2, "pages beyond the table are read back");
    ASSERT_GT(page_first_rows.size(), (size_t)forward + 1) << "the listing must be longer than the pages paged";
    EXPECT_EQ(checked, forward);
}

INSTANTIATE_TEST_SUITE_P(listings, navigation_capture, ::testing::ValuesIn(listing_cases),
                         [](const ::testing::TestParamInfo<listing_case>& info) { return info.param.name; });

}  // namespace
