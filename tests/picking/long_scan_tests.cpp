// End and find over a listing that takes seconds to pass over (read at a
// floppy's speed): after half a second the help bar's row shows how far
// through the file the scan is, redrawn as it goes, and ESC stops it with
// the page and the cursor as they were before the key.
#include <string>

#include "picking/list_view.h"
#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"

namespace {

// 60,000 lines, about 720 KB: 9 seconds at 80 KB a second.
std::string long_listing() {
    std::string text;
    for (int i = 1; i <= 60000; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

std::string page_text() {
    std::string rows;
    for (int r = 1; r <= list_window_rows(); ++r) rows += row_text(r) + "\n";
    return rows;
}

// The percentage on row 25, -1 when the row shows anything else.
int per_cent_shown() {
    std::string row = row_text(25);
    const std::string before = "===>> ", after = "% <<=>> ESC-STOPS <<===";
    if (row.size() != before.size() + 2 + after.size() || row.compare(0, before.size(), before) != 0 ||
        row.compare(before.size() + 2, std::string::npos, after) != 0)
        return -1;
    return std::stoi(row.substr(before.size(), 2));
}

struct long_scan : pick_test {
    std::string page_before, page_after, bar_after;
    int cursor_before = 0, cursor_after = 0;
    std::vector<int> shown;

    // The key, then the percentage at each of the scan's key checks, ESC
    // after `checks` of them, then PgDn.
    key_script stopped_by_escape(const key_script& key, int checks) {
        key_script script = key_script().line("list.txt").down(3).then([&] {
            page_before = page_text();
            cursor_before = cursor_row_now();
        });
        script.append(key);
        for (int i = 0; i < checks; ++i) script.then([&] { shown.push_back(per_cent_shown()); }).passes(1);
        script.escape().then([&] {
            page_after = page_text();
            bar_after = row_text(25);
            cursor_after = cursor_row_now();
        });
        return script;
    }

    void SetUp() override {
        pick_test::SetUp();
        write_file("list.txt", long_listing());
        sim_set_read_rate(80 * 1024);
    }
};

void expect_progress_then_as_before(const long_scan& t) {
    ASSERT_GE(t.shown.size(), 6u);
    // The first check comes once half a second has gone: from the second on
    // the percentage stands on the row, never going back.
    EXPECT_EQ(t.shown[0], -1);
    for (size_t i = 1; i < t.shown.size(); ++i) {
        EXPECT_GE(t.shown[i], 0) << "check " << i;
        if (i > 1) EXPECT_GE(t.shown[i], t.shown[i - 1]) << "check " << i;
    }
    EXPECT_GT(t.shown.back(), t.shown[1]) << "redrawn as the scan goes on";
    EXPECT_LT(t.shown.back(), 50);
    EXPECT_EQ(t.page_after, t.page_before);
    EXPECT_EQ(t.bar_after, help_bar_text());
    EXPECT_EQ(t.cursor_after, t.cursor_before);
}

TEST_F(long_scan, end_shows_its_progress_and_stops_on_escape) {
    key_script script = stopped_by_escape(key_script().key(key_end), 12);
    std::string next_page;
    script.key(key_page_down).then([&] { next_page = row_text(1); });
    run_kelvor({"g", "/"}, script);
    expect_progress_then_as_before(*this);
    EXPECT_EQ(next_page, "line 24") << "the listing goes on after the page shown";
}

TEST_F(long_scan, find_shows_its_progress_and_stops_on_escape) {
    key_script find = key_script().type("/").line("no such line");
    key_script script = stopped_by_escape(find, 12);
    std::string next_page;
    script.key(key_page_down).then([&] { next_page = row_text(1); });
    run_kelvor({"g", "/"}, script);
    expect_progress_then_as_before(*this);
    EXPECT_EQ(next_page, "line 24");
}

TEST_F(long_scan, end_left_to_finish_shows_the_last_page_and_the_help_bar) {
    std::string first, bar;
    key_script script = key_script().line("list.txt").key(key_end).passes(400).then([&] {
        first = row_text(1);
        bar = row_text(25);
    });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(first, "line 59978");
    EXPECT_EQ(bar, help_bar_text());
}

}  // namespace
