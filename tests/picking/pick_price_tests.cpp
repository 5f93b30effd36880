// What a row says about its file's size, read as the row is drawn, and the
// price line over the picks: a table of rows in the formats real listings
// use, and totals and times against a model of the rule (bytes / (speed /
// 10) seconds, as h:mm:ss).
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "picking/pick_price.h"
#include "picking/pick_row.h"

namespace {

// The row's cells as the list view draws them: the text, blanks to column
// 80, every attribute light green.
std::vector<uint8_t> cells_of(const std::string& text) {
    std::vector<uint8_t> cells(row_cells * 2);
    for (int i = 0; i < row_cells; ++i) {
        cells[2 * i] = i < (int)text.size() ? (uint8_t)text[i] : ' ';
        cells[2 * i + 1] = 0x0A;
    }
    return cells;
}

enum : int64_t { no_size = -1 };

struct size_case {
    const char* name;
    const char* row;
    int64_t size;  // no_size: the row gives none
};

const size_case size_cases[] = {
    // The 431 KB listing of a board in 2010: date, time, then the size.
    {"bytes_after_date_and_time", "4btmutil.zip  12/16/2010 08:17 PM  6005 Bytes", 6005},
    {"size_before_the_date", "ARJ241.EXE   210432 12-01-91  ARJ archiver v2.41", 210432},
    {"kilobytes", "GAMES.ZIP    123k  12-01-91  Games", 123 * 1024},
    {"kilobytes_with_b", "GAMES.ZIP    12KB  Games", 12 * 1024},
    {"megabytes_with_a_point", "BIG.ZIP      1.2M  Big", 1258291},  // 1.2 x 1,048,576 = 1,258,291.2
    {"kilobytes_with_a_point", "HALF.ZIP  1.5K", 1536},
    {"thousands_separators", "FILES.ZIP  1,234,567  02-01-93  All files", 1234567},
    {"bytes_joined_to_the_number", "B.ZIP 6005bytes", 6005},
    {"date_with_points", "C.ZIP 01.02.93 77", 77},
    {"time_with_seconds_and_am_pm", "D.ZIP 8:17:33pm 12", 12},
    {"no_size", "README.TXT", no_size},
    {"no_size_only_a_description", "NOTES.TXT    Notes for release v2.41, see 10%", no_size},
    // A number inside the description: the first number after the name is
    // the size, so one after the size never counts...
    {"number_in_the_description_after_the_size", "GAME.ZIP  48,213  10-02-92  Top 10 games", 48213},
    // ...and a row without a size gives the description's.
    {"number_in_the_description_only", "GAME.ZIP  Top 10 games", 10},
    {"version_is_no_size", "E.ZIP  2.41", no_size},
    {"bad_thousands_separators", "F.ZIP  12,34", no_size},
    {"four_gigabytes_or_more", "G.ZIP  4096M", no_size},
    {"just_below_four_gigabytes", "H.ZIP  4294967294", 4294967294LL},
    {"the_name_is_never_the_size", "12345678.ZIP", no_size},
};

class row_size : public ::testing::TestWithParam<size_case> {};

TEST_P(row_size, first_number_after_the_name_that_is_no_date_or_time) {
    std::vector<uint8_t> cells = cells_of(GetParam().row);
    uint32_t size = row_file_size(cells.data());
    bool found = size != size_unknown;
    EXPECT_EQ(found, GetParam().size != no_size);
    if (found) EXPECT_EQ((int64_t)size, GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(formats, row_size, ::testing::ValuesIn(size_cases),
                         [](const ::testing::TestParamInfo<size_case>& info) { return info.param.name; });

// The model: the count and bytes with std's own digits, the time from the
// rule with 64-bit arithmetic.
std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string two(uint64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string model(const std::vector<int64_t>& sizes, uint16_t speed) {
    uint64_t bytes = 0;
    int known = 0, unknown = 0;
    for (int64_t s : sizes) {
        if (s < 0) {
            ++unknown;
        } else {
            bytes += (uint64_t)s;
            ++known;
        }
    }
    std::string text = std::to_string(known) + (known == 1 ? " file, " : " files, ") + grouped(bytes) + " bytes";
    if (unknown > 0) text += " + " + std::to_string(unknown) + " of unknown size";
    if (speed != 0) {
        uint64_t seconds = bytes * 10 / speed;
        text += ", " + std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60) +
                " at " + std::to_string(speed) + " bps";
    }
    return text;
}

struct price_case {
    const char* name;
    std::vector<int64_t> sizes;  // -1: unknown
    uint16_t speed;
};

const price_case price_cases[] = {
    // The form the caller reads: 1,234,567 / 240 = 5144 s.
    {"three_files_and_one_unknown_at_2400", {1000000, 200000, 34567, -1}, 2400},
    {"one_file_at_9600", {6005}, 9600},
    {"no_picks", {}, 2400},
    {"all_unknown", {-1, -1}, 19200},
    {"no_speed", {123 * 1024, 210432, -1}, 0},
    {"hours_past_ten_at_1200", {60000000, 6000000}, 1200},
    {"a_second_short_of_a_minute_at_19200", {113280}, 19200},
    {"near_four_gigabytes_at_1200", {2000000000, 2000000000, 294967295}, 1200},
};

class price_line : public ::testing::TestWithParam<price_case> {};

TEST_P(price_line, counts_bytes_and_time_at_the_speed) {
    const price_case& c = GetParam();
    pick_totals totals = {(int32_t)c.sizes.size(), 0, 0};
    for (int64_t s : c.sizes) {
        if (s < 0) ++totals.unknown;
        else totals.bytes += (uint32_t)s;
    }
    char text[price_text_size];
    price_text(totals, c.speed, text);
    EXPECT_EQ(std::string(text), model(c.sizes, c.speed));
}

TEST(price_line, reads_as_the_caller_expects) {
    pick_totals totals = {4, 1, 1234567};
    char text[price_text_size];
    price_text(totals, 2400, text);
    EXPECT_STREQ(text, "3 files, 1,234,567 bytes + 1 of unknown size, 1:25:44 at 2400 bps");
}

INSTANTIATE_TEST_SUITE_P(totals, price_line, ::testing::ValuesIn(price_cases),
                         [](const ::testing::TestParamInfo<price_case>& info) { return info.param.name; });

}  // namespace
