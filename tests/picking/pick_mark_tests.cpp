// Picks a caller can see, take back and price: over a listing with picks
// made before the view opened, every way of reaching a page shows the
// marks of the picks on it (the name as saved and a check mark in yellow),
// Space on a marked row takes the pick back, a name is never picked twice,
// ORBLAX's picks over the view show, and the picks beyond the 250 whose
// sizes are remembered are marked all the same.
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sim/resident/sim_resident.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"
#include "tests/picking/pick_session.h"

namespace {

// 40 rows: FILE01.ZIP to FILE40.ZIP, file n of n thousand bytes.
std::string listing() {
    std::string text;
    for (int n = 1; n <= 40; ++n) {
        char line[80];
        snprintf(line, sizeof line, "file%02d.zip  %6d  07-01-89  Archive %d\r\n", n, n * 1000, n);
        text += line;
    }
    return text;
}

std::string name_of(int n) {
    char name[16];
    snprintf(name, sizeof name, "FILE%02d.ZIP", n);
    return name;
}

// The names whose marks the page shows: the name over columns 1-12 and the
// check mark in column 13, all 13 cells yellow on black. A row with a
// check mark that is not such a mark fails the test.
std::vector<std::string> marked_names() {
    std::vector<std::string> names;
    for (int r = 0; r < 24; ++r) {
        std::string text = sim_row_text(r);
        bool mark = (uint8_t)text[12] == 0xFB;
        for (int c = 0; c < 13 && mark; ++c) mark = sim_attr(r, c) == 0x0E;
        if (!mark) {
            EXPECT_EQ(text.find('\xFB'), std::string::npos) << "row " << r + 1 << ": " << text;
            continue;
        }
        std::string name = text.substr(0, 12);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
    }
    return names;
}

std::string downloads(const std::vector<int>& numbers) {
    std::string bytes;
    for (int n : numbers) bytes += download_entry(name_of(n));
    return bytes;
}

struct mark_case {
    const char* name;
    key_script keys;                  // after the first page is drawn
    std::vector<int> marked;          // the files marked on the last page, top down
    std::vector<int> path_file;       // the downloads in BIMODEM.PTH afterwards
    const char* last_row;             // row 25 afterwards
};

const std::string bar = help_bar_text();
const std::string after_picks = "0 files, 0 bytes + 2 of unknown size";

const mark_case mark_cases[] = {
    {"first_page", key_script(), {3}, {3, 30}, bar.c_str()},
    {"enter", key_script().enter(), {30}, {3, 30}, bar.c_str()},
    {"page_down_then_page_up", key_script().key(key_page_down).key(key_page_up), {3}, {3, 30}, bar.c_str()},
    {"end", key_script().key(key_end), {30}, {3, 30}, bar.c_str()},
    {"home", key_script().enter().key(key_home), {3}, {3, 30}, bar.c_str()},
    {"rewind", key_script().enter().type("r"), {3}, {3, 30}, bar.c_str()},
    {"find", key_script().type("/").line("file30"), {30}, {3, 30}, bar.c_str()},
    // Space on the marked row takes the pick back: the row shows its own
    // text again, the other picks stay, and the price is of those left.
    {"take_back", key_script().down(2).space(), {}, {30}, "0 files, 0 bytes + 1 of unknown size"},
    {"take_back_then_page_away_and_back", key_script().down(2).space().enter().key(key_page_up), {}, {30}, bar.c_str()},
    // Picked again, it goes to the end of the file.
    {"re_pick", key_script().down(2).space().up().space(), {3}, {30, 3},
     "1 file, 3,000 bytes + 1 of unknown size"},
    // A new pick: its size from its row; page 2's pick is of unknown size
    // until its row is drawn.
    {"new_pick", key_script().down(4).space(), {3, 5}, {3, 30, 5}, "2 files, 8,000 bytes + 1 of unknown size"},
    {"new_pick_then_page_2", key_script().down(4).space().enter(), {30}, {3, 30, 5}, bar.c_str()},
    {"sizes_of_both_pages", key_script().down(4).space().enter().down(0).key(key_page_up).down(5).space(),
     {3, 5, 6}, {3, 30, 5, 6}, "4 files, 44,000 bytes"},
};

class pick_marks : public pick_test, public ::testing::WithParamInterface<mark_case> {};

TEST_P(pick_marks, every_way_to_a_page_shows_its_picks) {
    const mark_case& c = GetParam();
    write_file("list.txt", listing());
    write_file("bimodem.pth", download_entry("FILE03.ZIP") + upload_entry("C:\\FILE05.ZIP", "an upload") +
                                  download_entry("FILE30.ZIP"));
    std::vector<std::string> marked;
    std::string last_row;
    key_script script = key_script().line("list.txt");
    script.append(c.keys);
    script.then([&] {
        marked = marked_names();
        last_row = row_text(25);
    });
    run_kelvor({"g", "/"}, script);

    std::vector<std::string> expected;
    for (int n : c.marked) expected.push_back(name_of(n));
    EXPECT_EQ(marked, expected);
    // The upload entry is no download pick, and stays where it was.
    std::string path_file = read_file("bimodem.pth");
    std::string upload = upload_entry("C:\\FILE05.ZIP", "an upload");
    size_t at = path_file.find(upload);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(path_file.erase(at, upload.size()), downloads(c.path_file));
    EXPECT_EQ(last_row, c.last_row);
    EXPECT_FALSE(has_file("kelvor.new"));
    EXPECT_FALSE(has_file("kelvor.bak"));
}

INSTANTIATE_TEST_SUITE_P(keys, pick_marks, ::testing::ValuesIn(mark_cases),
                         [](const ::testing::TestParamInfo<mark_case>& info) { return info.param.name; });

class pick_flow : public pick_test {};

// A path file of an older KELVOR may hold a pick twice: a take-back takes
// every entry of the name, and leaves every other one byte for byte.
TEST_F(pick_flow, take_back_removes_every_entry_of_the_name_and_keeps_the_rest) {
    write_file("list.txt", listing());
    std::string other = upload_entry("C:\\UP\\FILE03.ZIP", "same name, an upload");
    write_file("bimodem.pth", download_entry("FILE03.ZIP") + other + download_entry("FILE07.ZIP") +
                                  download_entry("FILE03.ZIP"));
    sim_set_file_attributes("BIMODEM.PTH", dos_attr_hidden);
    run_kelvor({"g", "2400"}, key_script().line("list.txt").down(2).space());
    EXPECT_EQ(read_file("bimodem.pth"), other + download_entry("FILE07.ZIP"));
    int attributes = dos_get_attributes("BIMODEM.PTH");
    ASSERT_GE(attributes, 0);
    EXPECT_EQ(attributes & dos_attr_hidden, dos_attr_hidden) << "the path file's attributes are kept";
    EXPECT_EQ(row_text(3), "file03.zip    3000  07-01-89  Archive 3");
    EXPECT_EQ(row_text(25), "1 file, 7,000 bytes, 0:00:29 at 2400 bps");
}

// The mark's check mark stands in column 13, where a size in column 14
// would join it: the size given back is read from the row's own text.
TEST_F(pick_flow, a_take_back_gives_back_the_size_its_row_gives) {
    write_file("list.txt", "ARJ241.EXE   210432 12-01-91  ARJ archiver v2.41\r\n"
                           "4btmutil.zip  12/16/2010 08:17 PM  6005 Bytes\r\n");
    write_file("bimodem.pth", download_entry("ARJ241.EXE"));
    std::string picked, taken_back;
    run_kelvor({"g", "2400"}, key_script()
                                  .line("list.txt")
                                  .down()
                                  .space()
                                  .then([&] { picked = row_text(25); })
                                  .up(2)
                                  .space()
                                  .then([&] { taken_back = row_text(25); }));
    // 216,437 / 240 = 901 s; 6,005 / 240 = 25 s.
    EXPECT_EQ(picked, "2 files, 216,437 bytes, 0:15:01 at 2400 bps");
    EXPECT_EQ(taken_back, "1 file, 6,005 bytes, 0:00:25 at 2400 bps");
    EXPECT_EQ(read_file("bimodem.pth"), download_entry("4BTMUTIL.ZIP"));
}

TEST_F(pick_flow, a_take_back_that_fails_leaves_the_file_and_says_why) {
    write_file("list.txt", listing());
    std::string before = download_entry("FILE03.ZIP") + download_entry("FILE04.ZIP");
    write_file("bimodem.pth", before);
    // The copy cannot be made here.
    sim_fail_open("kelvor.new");
    run_kelvor({"g", "/"}, key_script().line("list.txt").down(2).space());
    EXPECT_EQ(read_file("bimodem.pth"), before);
    EXPECT_EQ(row_text(25), "Pick not taken back: KELVOR.NEW cannot be created here");
    EXPECT_EQ(marked_names(), std::vector<std::string>({"FILE03.ZIP", "FILE04.ZIP"}));
}

// 249 picks before the view: the 250th still has its size remembered, the
// 251st is counted as of unknown size; both are marked on every page.
TEST_F(pick_flow, picks_beyond_the_250th_are_marked_and_counted) {
    write_file("list.txt", listing());
    std::string old;
    for (int n = 0; n < 249; ++n) old += download_entry("OLD" + std::to_string(n) + ".ZIP");
    write_file("bimodem.pth", old);
    std::vector<std::string> first, second;
    std::string price_250, price_251;
    run_kelvor({"g", "/"}, key_script()
                               .line("list.txt")
                               .space()
                               .then([&] { price_250 = row_text(25); })
                               .space()
                               .then([&] { price_251 = row_text(25); })
                               .enter()
                               .key(key_page_up)
                               .then([&] { first = marked_names(); }));
    EXPECT_EQ(price_250, "1 file, 1,000 bytes + 249 of unknown size");
    EXPECT_EQ(price_251, "1 file, 1,000 bytes + 250 of unknown size") << "no size kept beyond the 250th pick";
    EXPECT_EQ(first, std::vector<std::string>({"FILE01.ZIP", "FILE02.ZIP"}));
    EXPECT_EQ(read_file("bimodem.pth"), old + downloads({1, 2}));
}

// ORBLAX pops up over the view and picks a row; the next page drawn shows
// it marked, and ORBLAX refuses a row the view has picked.
TEST_F(pick_flow, a_pick_from_orblax_over_the_view_is_marked_and_orblax_never_picks_twice) {
    sim_resident_reset();
    ASSERT_EQ(sim_run(orblax_main, {"ORBLAX"}), 0);
    write_file("list.txt", listing());
    auto popup = [](key_script& s) {
        s.at_wait([] {
            for (uint8_t scan : {scan_left_shift, scan_alt, scan_b}) sim_key_scan(scan);
            for (uint8_t scan : {scan_b, scan_alt, scan_left_shift}) sim_key_scan(scan | scan_release);
        });
        s.at_wait([] { sim_timer_tick(); });
    };
    std::vector<std::string> marked;
    std::string orblax_row_1;
    key_script script = key_script().line("list.txt").space();  // FILE01 picked in the view
    popup(script);
    // In the pop-up: row 1 (picked already), then row 4; K keeps ORBLAX.
    script.space().down(2).space().then([&] { orblax_row_1 = sim_row_text(0).substr(0, 19); }).key(key_upper_k);
    script.enter().key(key_page_up).then([&] { marked = marked_names(); });
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(orblax_row_1, "PICKED ALREADY!    ");
    EXPECT_EQ(read_file("bimodem.pth"), downloads({1, 4}));
    EXPECT_EQ(marked, std::vector<std::string>({"FILE01.ZIP", "FILE04.ZIP"}));
}

// Put-Pick: a picked upload is marked whenever its page is drawn, and
// Space on it takes it back without asking for a description.
TEST_F(pick_flow, put_pick_marks_and_takes_back_uploads) {
    std::string cfg(41, '\0');
    write_file("bimodem.cfg", cfg + "C:\\UP    rest");
    std::filesystem::create_directory(folder + "/UP");
    write_file("UP/A.ZIP", std::string(100, 'a'));
    write_file("UP/B.ZIP", std::string(250, 'b'));
    write_file("bimodem.pth", upload_entry("C:\\UP\\B.ZIP", "before"));
    std::string row_2_before, row_2_after, price;
    run_kelvor({"p", "2400"}, key_script()
                                  .enter()
                                  .then([&] { row_2_before = sim_row_text(1); })
                                  .space()
                                  .line("first")
                                  .then([&] { price = row_text(25); })
                                  .space()
                                  .then([&] { row_2_after = row_text(2); }));
    EXPECT_EQ(row_2_before, "C:\\UP\\B.ZIP" + std::string(79 - 11, ' ') + "\xFB");
    EXPECT_EQ(price, "2 files, 350 bytes, 0:00:01 at 2400 bps");
    EXPECT_EQ(row_2_after, "C:\\UP\\B.ZIP");
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\A.ZIP", "first"));
}

}  // namespace
