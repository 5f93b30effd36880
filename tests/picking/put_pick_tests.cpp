// Put-Pick: the directory and mask boxes, kelvor.dir, the list of files
// found, the description dialogue and the upload entries, byte by byte.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"

namespace {

// Runs Put-Pick against a small folder and checks what it leaves on the screen and in its files.
// The put_pick fixture creates C:\UP with one file and a settings file naming that directory, and
// the table-driven classes derive from it and add their own files. A key script answers the
// prompts, and the checks after the run see the screen as it stood when the keys ran out.
// kelvor.dir is emptied when the list is left, so tests of the listing copy it from a script step
// while the list still waits.
const uint8_t help_attr = 0x0D;
const uint8_t list_attr = 0x0A;
const uint8_t end_attr = 0x0B;
const uint8_t page_attr = 0x03;  // a Put-Pick page is cleared in cyan

// BIMODEM.CFG with the upload directory at offset 41, ended by a blank.
std::string config_with(const std::string& directory) {
    // The blank that opens the tail ends the directory, so an empty argument puts that blank at
    // offset 41 itself and the default directory reads as empty.
    return std::string(41, 'x') + directory + " rest of the settings";
}

// Splits at each newline and drops one carriage return before it, so "a\r\nb" gives "a" and "b". A
// blank line in the middle stays as an empty entry, which keeps entry numbers in step with screen
// rows.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text ending in a newline adds no extra entry, and an empty listing gives no lines at all; a
    // last line without a newline still counts.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Takes a copy, so the caller's order survives; used where a test cares which files are found but
// not in what order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Shared start of the Put-Pick tests: the base class must set up first, since the directory and
// both files go into its folder. FILE.ZIP holds the three bytes "zip", the size the price line
// shows after a tag.
class put_pick : public pick_test {
protected:
    void SetUp() override {
        pick_test::SetUp();
        make_dir("UP");
        write_file("UP\\FILE.ZIP", "zip");
        write_config("C:\\UP");
    }
    // Called again by tests that need another default directory; it has to come before run_kelvor,
    // since the program reads the settings during the run.
    void write_config(const std::string& directory) { write_file("bimodem.cfg", config_with(directory)); }
    // The listing as the list view found it, read while it waits for a key.
    key_script& snapshot_listing(key_script& script) {
        // The step runs at its place in the script, so it must follow the last prompt answer. It
        // changes the script passed in, which is why callers keep theirs in a named variable. The
        // listing is a member, so it outlives the run.
        return script.then([this] { listing = read_file("kelvor.dir"); });
    }
    // A value no run produces, so a test that expects an empty listing fails if the snapshot step
    // was never reached.
    std::string listing = "<not seen>";
};

// With no keys in the script the run ends at its first wait, which leaves the directory box on the
// screen. The select prompt is 15 characters long and starts in column 10, so the cursor waits in
// column 25.
TEST_F(put_pick, directory_box) {
    run_kelvor({"p", "/"}, key_script());
    screen_model screen(0x07);
    for (int row = 2; row <= 5; ++row) screen.fill(row, 10, 70, ' ', 0x1F);
    screen.put(2, 10, "Default Directory is ===>> C:\\UP", 0x1F)
        .put(3, 10, "Default Mask is ===>> *.*", 0x1F)
        .put(4, 10, "New Directory, or <ENTER> = default", 0x1F)
        .put(5, 10, "Select: ====>> ", 0x1F);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 5);
    EXPECT_EQ(cursor_col_now(), 25);
}

// The first box stays above with the typed answer echoed in it. The second shows the directory in
// the case it was typed, with a backslash added, because the mask is joined straight onto it.
TEST_F(put_pick, mask_box_after_a_typed_directory) {
    run_kelvor({"p", "/"}, key_script().line("c:\\up"));
    screen_model screen(0x07);
    for (int row = 2; row <= 5; ++row) screen.fill(row, 10, 70, ' ', 0x1F);
    for (int row = 6; row <= 9; ++row) screen.fill(row, 10, 70, ' ', 0x4F);
    screen.put(2, 10, "Default Directory is ===>> C:\\UP", 0x1F)
        .put(3, 10, "Default Mask is ===>> *.*", 0x1F)
        .put(4, 10, "New Directory, or <ENTER> = default", 0x1F)
        .put(5, 10, "Select: ====>> c:\\up", 0x1F)
        .put(6, 10, "Default Directory is ===>> c:\\up\\", 0x4F)
        .put(7, 10, "Default Mask is ===>> *.*", 0x4F)
        .put(8, 10, "New Mask, or <ENTER> = default", 0x4F)
        .put(9, 10, "Select: ====>> ", 0x4F);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 9);
    EXPECT_EQ(cursor_col_now(), 25);
}

// Enter alone at the directory prompt takes the default directory and the default mask together:
// the list follows at once, with no mask box between, so one key is enough.
TEST_F(put_pick, default_directory_list_screen) {
    key_script script = key_script().enter();
    run_kelvor({"p", "/"}, snapshot_listing(script));
    EXPECT_EQ(listing, "C:\\UP\\FILE.ZIP\r\n");
    screen_model screen(page_attr);
    screen.fill(25, 1, 80, ' ', page_attr)
        .put(25, 1, help_bar_text(), help_attr)
        .put(1, 1, "C:\\UP\\FILE.ZIP", list_attr)
        .put(2, 1, "end of list", end_attr);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 1);
}

// One search: the settings' default directory, the keys typed at the prompts and the lines the
// listing must hold, in whatever order.
struct listing_case {
    const char* name;
    std::string config_directory;
    key_script answers;  // at the directory (and mask) prompt
    std::vector<std::string> lines;
};

const listing_case listing_cases[] = {
    {"default_directory", "C:\\UP", key_script().enter(),
     {"C:\\UP\\A.TXT", "C:\\UP\\B.ZIP", "C:\\UP\\FILE.ZIP", "C:\\UP\\RDONLY.ZIP"}},
    {"typed_directory_default_mask", "C:\\ELSEWHERE", key_script().line("c:\\up").enter(),
     {"c:\\up\\A.TXT", "c:\\up\\B.ZIP", "c:\\up\\FILE.ZIP", "c:\\up\\RDONLY.ZIP"}},
    {"typed_directory_and_mask", "", key_script().line("c:\\up").line("*.zip"),
     {"c:\\up\\B.ZIP", "c:\\up\\FILE.ZIP", "c:\\up\\RDONLY.ZIP"}},
    {"relative_directory", "", key_script().line("UP").line("A.*"), {"UP\\A.TXT"}},
    {"mask_matching_nothing", "C:\\UP", key_script().line("c:\\up").line("*.arj"), {}},
    {"empty_default_directory", "", key_script().enter(), {"\\ROOT.TXT"}},
};

class put_pick_listing : public put_pick, public ::testing::WithParamInterface<listing_case> {};

// SUBDIR.ZIP matches the masks by name but is a directory, and the hidden and system files match
// too; none of the three may be listed. The read-only file must be.
TEST_P(put_pick_listing, lines) {
    const listing_case& c = GetParam();
    write_file("UP\\A.TXT", "a");
    write_file("UP\\B.ZIP", "b");
    make_dir("UP\\SUBDIR.ZIP");
    write_file("UP\\HIDDEN.ZIP", "h");
    write_file("UP\\SYSTEM.TXT", "s");
    write_file("UP\\RDONLY.ZIP", "r");
    sim_set_file_attributes("UP\\HIDDEN.ZIP", 0x02);
    sim_set_file_attributes("UP\\SYSTEM.TXT", 0x04);
    sim_set_file_attributes("UP\\RDONLY.ZIP", 0x01);  // an ordinary file still
    write_file("ROOT.TXT", "r");
    write_config(c.config_directory);
    // Old content under the same name: the search has to replace it, even when it finds nothing,
    // and not add to it.
    write_file("kelvor.dir", "stale\n");
    key_script script = c.answers;
    run_kelvor({"p", "/"}, snapshot_listing(script));
    std::vector<std::string> found = lines_of(listing);
    // The root of the folder also holds the system's own files.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const std::string& l) { return l == "\\BIMODEM.CFG" || l == "\\KELVOR.DIR"; }),
                found.end());
    EXPECT_EQ(sorted(found), sorted(c.lines));
    // lines_of accepts a bare newline as well, so the counts are compared here to show that the
    // line ends come in pairs.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\r'), std::count(listing.begin(), listing.end(), '\n'));
    // Counts the lines before the root's own files were filtered out, since the screen shows those
    // as well. Four lines put the message on row 5, an empty listing on row 1.
    EXPECT_EQ(row_text((int)lines_of(listing).size() + 1), "end of list");
}

INSTANTIATE_TEST_SUITE_P(cases, put_pick_listing, ::testing::ValuesIn(listing_cases),
                         [](const ::testing::TestParamInfo<listing_case>& info) { return info.param.name; });

// The files are created out of alphabetical order, and the mask leaves out the fixture's FILE.ZIP,
// so three lines remain. Each row is compared with the listing line of the same number, whatever
// order the search gave.
TEST_F(put_pick, listing_keeps_the_order_of_the_search) {
    for (const char* name : {"C.TXT", "A.TXT", "B.TXT"}) write_file(std::string("UP\\") + name, "x");
    key_script script = key_script().line("c:\\up").line("*.txt");
    run_kelvor({"p", "/"}, snapshot_listing(script));
    // The rows show the listing file line by line, as the search wrote it.
    std::vector<std::string> lines = lines_of(listing);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(row_text((int)i + 1), lines[i]);
}

TEST_F(put_pick, directory_ending_in_backslash_gets_a_second_one) {
    run_kelvor({"p", "/"}, key_script().line("c:\\up\\"));
    EXPECT_EQ(row_text(6), std::string(9, ' ') + "Default Directory is ===>> c:\\up\\\\");
}

TEST_F(put_pick, typed_directory_is_cut_to_its_field) {
    // DOS takes 127 characters on a line; the directory with its backslash
    // keeps to 80, and a pattern that could not be a DOS path finds nothing.
    std::string typed(120, 'D');
    std::string mask_box_row_6;
    // The step between the two answers runs while the mask prompt waits, the only time this box
    // can be read. sim_row_text counts rows from 0, so 5 is row 6, and the substring takes columns
    // 10 to 70.
    key_script script =
        key_script().line(typed).then([&] { mask_box_row_6 = sim_row_text(5).substr(9, 61); }).line(std::string(127, 'M'));
    run_kelvor({"p", "/"}, snapshot_listing(script));
    // The mask box (columns 10-70) shows the prompt wrapped and scrolled by
    // one row; the echo of the typed line lies outside it.
    std::string prompt = "Default Directory is ===>> " + std::string(79, 'D') + "\\";
    // The prompt's 27 characters, 79 letters and the backslash make 107. The box is 61 wide, so 46
    // characters wrap onto the second line, and 15 blanks fill it up.
    std::string wrapped = prompt.substr(61);
    EXPECT_EQ(mask_box_row_6, wrapped + std::string(61 - wrapped.size(), ' '));
    EXPECT_EQ(listing, "");
    EXPECT_EQ(row_text(1), "end of list");
    EXPECT_EQ(row_text(25), help_bar_text());
}

// Any mask that, after the prefix, fits the 80 characters of the
// pattern is searched as typed, a full 8.3 mask of 12 characters too.
struct mask_case {
    const char* name;
    std::string mask;
    std::vector<std::string> files;  // found in C:\UP
};

const mask_case mask_cases[] = {
    {"question_marks_over_the_whole_name", "????????.ZIP",
     {"FILE.ZIP", "FILE1.ZIP", "FILE123.ZIP", "FILE2.ZIP", "FILENAME.ZIP"}},
    {"fixed_start_then_question_marks", "FILE1???.ZIP", {"FILE1.ZIP", "FILE123.ZIP"}},
    {"full_8_3_name", "FILENAME.ZIP", {"FILENAME.ZIP"}},
    {"question_marks_everywhere", "????????.???",
     {"FILE.ZIP", "FILE1.ZIP", "FILE123.ZIP", "FILE1234.ARJ", "FILE2.ZIP", "FILENAME.ZIP"}},
    {"lower_case_full_mask", "file1???.zip", {"FILE1.ZIP", "FILE123.ZIP"}},
};

class put_pick_mask : public put_pick, public ::testing::WithParamInterface<mask_case> {};

// FILE.ZIP comes from the fixture, which is why the table may expect it although it is not created
// here.
TEST_P(put_pick_mask, lists_what_the_mask_matches) {
    for (const char* name : {"FILE1.ZIP", "FILE123.ZIP", "FILE2.ZIP", "FILE1234.ARJ", "FILENAME.ZIP"})
        write_file(std::string("UP\\") + name, "x");
    key_script script = key_script().line("C:\\UP").line(GetParam().mask);
    run_kelvor({"p", "/"}, snapshot_listing(script));
    std::vector<std::string> expected;
    for (const std::string& f : GetParam().files) expected.push_back("C:\\UP\\" + f);
    EXPECT_EQ(sorted(lines_of(listing)), sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(cases, put_pick_mask, ::testing::ValuesIn(mask_cases),
                         [](const ::testing::TestParamInfo<mask_case>& info) { return info.param.name; });

// A directory of 68 characters and its backslash leave 11 characters of
// the pattern for the mask.
std::string directory_of_68() {
    // Two characters for the drive and six parts of 11 each, backslash included: 2 + 66 = 68.
    std::string directory = "C:";
    for (int i = 1; i <= 6; ++i) directory += "\\DIRECT.AB" + std::to_string(i);
    return directory;
}

// The largest pattern that still fits: 68 characters, the backslash and a mask of 11 make exactly
// 80. The lengths have to hold for the test to mean anything, so the first is asserted before the
// run.
TEST_F(put_pick, mask_filling_the_pattern_to_80_is_searched) {
    std::string directory = directory_of_68();
    ASSERT_EQ(directory.size(), 68u);
    make_dir(directory);
    write_file(directory + "\\FILE.ZIP", "z");
    key_script script = key_script().line(directory).line("???????.ZIP");
    run_kelvor({"p", "/"}, snapshot_listing(script));
    EXPECT_EQ(listing, directory + "\\FILE.ZIP\r\n");
}

TEST_F(put_pick, mask_past_the_pattern_finds_nothing) {
    // Cut to fit, this mask would still find FILE.ZIP (DOS reads *.ZIPXXX
    // as *.ZIP); a mask the pattern cannot hold finds nothing.
    std::string directory = directory_of_68();
    make_dir(directory);
    write_file(directory + "\\FILE.ZIP", "z");
    // The mask has 25 characters where 11 fit. FILE.ZIP is there to be found, so an empty listing
    // shows that the mask was not shortened and searched.
    key_script script = key_script().line(directory).line("*.ZIP" + std::string(20, 'X'));
    run_kelvor({"p", "/"}, snapshot_listing(script));
    EXPECT_EQ(listing, "");
    EXPECT_EQ(row_text(1), "end of list");
}

// The same limit reached through the settings: 80 letters leave no room for a backslash and a
// mask, and the single Enter takes the default path, not the typed one.
TEST_F(put_pick, long_default_directory_is_cut_too) {
    write_config(std::string(80, 'E'));
    key_script script = key_script().enter();
    run_kelvor({"p", "/"}, snapshot_listing(script));
    EXPECT_EQ(listing, "");
    EXPECT_EQ(row_text(1), "end of list");
}

TEST_F(put_pick, description_dialogue_screen) {
    key_script script = key_script().enter().space();
    run_kelvor({"p", "/"}, script);
    // The path has 14 characters and is padded to 79, the width of the row without its mark
    // column.
    std::string name = "C:\\UP\\FILE.ZIP" + std::string(79 - 14, ' ');
    // The arrow takes 13 characters, the padded path 79 and the closing blank one, 93 in all. Row
    // 1 takes 80 and the other 13 run on to row 2; blank as they are, they carry the yellow
    // attribute and so must be in the model.
    std::string shown = "   =======>> " + name + " ";
    screen_model screen(list_attr);
    screen.fill(25, 1, 80, ' ', page_attr)
        .put(25, 1, help_bar_text(), help_attr)
        .put(1, 1, shown.substr(0, 80), 0x0E)
        .put(2, 1, shown.substr(80), 0x0E)
        .put(5, 1, "Enter a description for your Upload File: ", 0x03)
        .put(6, 1, "===>>", 0x03);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 6);
    EXPECT_EQ(cursor_col_now(), 6);
}

struct upload_case {
    const char* name;
    std::string typed_description;
    std::string entry_description;
};

// The entry keeps 80 characters of description, so 100 and 127 typed both end there. The percent
// case shows that the text is copied as it is and never used as a format, where %s would be
// replaced.
const upload_case upload_cases[] = {
    {"description", "a fine archive", "a fine archive"},
    {"empty_description", "", ""},
    {"description_cut_to_80", std::string(100, 'd'), std::string(80, 'd')},
    {"longest_line_dos_takes", std::string(127, 'e'), std::string(80, 'e')},
    {"percent_in_description", "100% %s", "100% %s"},
};

class put_pick_upload : public put_pick, public ::testing::WithParamInterface<upload_case> {};

// The script ends after the description, without Escape, so the list view is waiting again when
// the files and the screen are checked.
TEST_P(put_pick_upload, entry_and_list_after) {
    const upload_case& c = GetParam();
    key_script script = key_script().enter().space().line(c.typed_description);
    run_kelvor({"p", "/"}, script);
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\FILE.ZIP", c.entry_description));
    // The path stands alone here, with no line end and no padding.
    EXPECT_EQ(read_file("kelvor1.pth"), "C:\\UP\\FILE.ZIP");
    // The list is back, the tagged row marked (the path over 79 columns,
    // a check mark in the 80th, in yellow), the cursor one row down and the
    // price on the last row: the file holds 3 bytes.
    screen_model screen(page_attr);
    // The price owns only the first 79 columns of the last row, and column 80 keeps the page's
    // attribute. No time follows the bytes, as this run is given no speed.
    screen.fill(25, 1, 80, ' ', page_attr)
        .fill(25, 1, 79, ' ', 0x0F)
        .put(25, 1, "1 file, 3 bytes", 0x0F)
        .put(1, 1, "C:\\UP\\FILE.ZIP" + std::string(79 - 14, ' ') + "\xFB", 0x0E)
        .put(2, 1, "end of list", end_attr);
    EXPECT_TRUE(screen_matches(screen));
    EXPECT_EQ(cursor_row_now(), 2);
    EXPECT_EQ(read_file("kelvor0.lst"), "");
}

INSTANTIATE_TEST_SUITE_P(cases, put_pick_upload, ::testing::ValuesIn(upload_cases),
                         [](const ::testing::TestParamInfo<upload_case>& info) { return info.param.name; });

// The characters DOS allows in names stay in the upload's name: without
// them a tag of A{B}.ZIP would upload AB.ZIP, another file.
struct dos_name_case {
    // Names the case in the test's title, where gtest allows only letters, digits and underscores,
    // so the file name itself cannot serve.
    const char* what;
    const char* name;
};

class put_pick_dos_characters : public put_pick, public ::testing::WithParamInterface<dos_name_case> {};

TEST_P(put_pick_dos_characters, upload_names_the_tagged_file) {
    std::string name = GetParam().name;
    write_file("UP\\" + name, "x");
    // These three are the names left when the special characters are dropped. They exist so that a
    // wrong entry would point at a real file. The exact name is typed as the mask, which puts the
    // wanted file on row 1.
    write_file("UP\\AB.ZIP", "the other file");
    write_file("UP\\PROGRA1.ZIP", "the other file");
    write_file("UP\\QUOTE.TXT", "the other file");
    run_kelvor({"p", "/"}, key_script().line("C:\\UP").line(name).space().line("d").escape());
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\" + name, "d"));
}

INSTANTIATE_TEST_SUITE_P(names, put_pick_dos_characters,
                         ::testing::Values(dos_name_case{"braces", "A{B}.ZIP"},
                                           dos_name_case{"tilde", "PROGRA~1.ZIP"},
                                           dos_name_case{"back_quotes", "`QUOTE`.TXT"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The row shows the path in the case it was typed, but the entry must hold it in upper case, so
// the change happens between the list and the path file.
TEST_F(put_pick, typed_lower_case_reaches_the_entry_in_upper_case) {
    run_kelvor({"p", "/"}, key_script().line("c:\\up").line("*.zip").space().line("x").escape());
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\FILE.ZIP", "x"));
}

TEST_F(put_pick, deep_directory_reaches_the_entry_whole) {
    // A path of 79 characters, the longest DOS takes: the whole of it goes
    // into the entry, and the row shows it as the listing holds it.
    std::string deep = "C:\\UP\\DIRECTRY.ONE\\DIRECTRY.TWO\\DIRECTRY.THR\\ARCHIVES\\PROGRAMS.DIR";
    make_dir(deep);
    write_file(deep + "\\LONGNAME.ZIP", "z");
    std::string line = deep + "\\LONGNAME.ZIP";
    ASSERT_EQ(line.size(), 79u);
    std::string row_before_tag;
    // Read before the tag, because tagging redraws the row with its mark. The same script object
    // then gets the remaining keys.
    key_script script = key_script().line(deep).enter().then([&] { row_before_tag = row_text(1); });
    run_kelvor({"p", "/"}, script.space().line("deep").escape());
    EXPECT_EQ(row_before_tag, line);
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry(line, "deep"));
}

// The second blank needs no down key: the first tag already moved the cursor to the next row.
TEST_F(put_pick, two_uploads_then_escape) {
    write_file("UP\\A.TXT", "a");
    key_script script = key_script().line("c:\\up").line("*.*");
    script.space().line("first").space().line("second").escape();
    run_kelvor({"p", "/"}, script);
    std::string entries = read_file("bimodem.pth");
    // Each entry takes 248 bytes, with the description at offset 168 in 80 blank-padded
    // characters, so the second one's starts at 416. Which file comes first is left open.
    ASSERT_EQ(entries.size(), 2u * 248);
    EXPECT_EQ(entries.substr(168, 80), std::string("first") + std::string(75, ' '));
    EXPECT_EQ(entries.substr(248 + 168, 80), std::string("second") + std::string(74, ' '));
    EXPECT_EQ(entries[0], 'U');
    EXPECT_EQ(entries[248], 'U');
}

// The message row can be tagged like a file. The name is read up to the first blank and put in
// upper case, so "end of list" becomes END.
TEST_F(put_pick, tagging_the_end_message_row) {
    run_kelvor({"p", "/"}, key_script().enter().down().space().line("").escape());
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("END", ""));
}

TEST_F(put_pick, escape_empties_the_directory_listing) {
    int status = run_kelvor({"p", "/"}, key_script().enter().escape());
    EXPECT_EQ(status, sim_stopped);
    // Checked apart from the content, since the file must be emptied and not deleted.
    EXPECT_TRUE(has_file("kelvor.dir"));
    EXPECT_EQ(read_file("kelvor.dir"), "");
    EXPECT_EQ(read_file("kelvor0.lst"), "");
    EXPECT_EQ(row_text(25), "");
}

class put_pick_from_the_menu : public put_pick, public ::testing::WithParamInterface<const char*> {};

// Starts at the main menu, where the key alone opens Put-Pick; the Enter after it already answers
// the directory prompt. The path file begins empty, so the one entry must come from this run.
TEST_P(put_pick_from_the_menu, uploads_into_the_path_file) {
    write_file("bimodem.pth", "");
    run_kelvor({"2", "9600"}, key_script().type(GetParam()).enter().space().line("m").escape());
    EXPECT_EQ(read_file("bimodem.pth"), upload_entry("C:\\UP\\FILE.ZIP", "m"));
    EXPECT_EQ(read_file("kelvor.dir"), "");
}

INSTANTIATE_TEST_SUITE_P(keys, put_pick_from_the_menu, ::testing::Values("p", "P"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("key_") + info.param;
                         });

}  // namespace
