// Get-Pick's key loop: the row cursor, tags into BIMODEM.PTH byte by byte,
// the echo of the name over the row, and the ways out.
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tests/picking/pick_session.h"

namespace {

// "line_1 first", "line_2 second"...: the name is what stands before the
// blank.
std::string numbered_lines(int from, int to) {
    std::string text;
    // The underscore keeps the number in the name, which ends at the first blank: "line_25 of the
    // listing" is tagged as LINE_25.
    for (int i = from; i <= to; ++i) text += "line_" + std::to_string(i) + " of the listing\n";
    return text;
}

struct cursor_case {
    const char* name;
    key_script keys;  // after the first page is shown
    int row;
};

// The cursor moves between rows 1 and 24, one row more than a page of 23 lines fills. The capitals
// P and H work as Down and Up, whose scan codes 0x50 and 0x48 are those same characters; the small
// letters do nothing. A tag also steps down, so one Down and one SPACE end on row 3, but on row 24
// it stays put.
const cursor_case cursor_cases[] = {
    {"first_row", key_script(), 1},
    {"down", key_script().down(), 2},
    {"down_stops_at_24", key_script().down(30), 24},
    {"up_stops_at_1", key_script().up(), 1},
    {"down_then_up", key_script().down(3).up(), 3},
    {"letter_P_moves_down", key_script().type("PP"), 3},
    {"letter_H_moves_up", key_script().type("PPH"), 2},
    {"lower_case_p_and_h_do_nothing", key_script().type("ph"), 1},
    {"tag_moves_down", key_script().down().space(), 3},
    {"two_tags", key_script().space().space(), 3},
    {"tag_on_row_24_stays", key_script().down(23).space(), 24},
    {"enter_starts_at_row_1", key_script().down(5).enter(), 1},
    {"home_key_ignored", key_script().key(key_home), 1},
    {"function_key_ignored", key_script().key(0x3B00), 1},
    {"other_letters_ignored", key_script().type("xq1"), 1},
};

class list_cursor : public pick_test, public ::testing::WithParamInterface<cursor_case> {};

TEST_P(list_cursor, row) {
    // Sixty lines fill two whole pages, so the case that presses ENTER lands on a full page as
    // well.
    write_file("list.txt", numbered_lines(1, 60));
    key_script script = key_script().line("list.txt");
    script.append(GetParam().keys);
    run_kelvor({"g", "/"}, script);
    EXPECT_EQ(cursor_row_now(), GetParam().row);
    EXPECT_EQ(cursor_col_now(), 1);
}

INSTANTIATE_TEST_SUITE_P(cases, list_cursor, ::testing::ValuesIn(cursor_cases),
                         [](const ::testing::TestParamInfo<cursor_case>& info) { return info.param.name; });

struct tag_case {
    const char* name;
    std::string listing;
    key_script keys;                 // after the first page is shown
    std::vector<std::string> names;  // the entries' names, in order
    int echo_row;                    // the row of the last tag
    std::string echo_row_text;       // that row after the echo: the name
                                     // as saved and a check mark
    const char* name_file = nullptr;  // the last name filtered, when not the last entry's
};

const tag_case tag_cases[] = {
    {"name_ends_at_the_blank", "FILE.ZIP 123 more\n", key_script().space(), {"FILE.ZIP"}, 1,
     "FILE.ZIP    \xFBmore"},
    {"blanks_before_the_name_dropped", "   a.zip 12\n", key_script().space(), {"A.ZIP"}, 1, "A.ZIP       \xFB"},
    {"lower_case_made_upper", "readme.txt   text\n", key_script().space(), {"README.TXT"}, 1,
     "README.TXT  \xFBtext"},
    {"end_message_row", "a\n", key_script().down().space(), {"END"}, 2, "END         \xFB"},
    {"percent_sign_kept_once", "50%off.zip\n", key_script().space(), {"50%OFF.ZIP"}, 1, "50%OFF.ZIP  \xFB"},
    {"zero_byte_neither_cuts_nor_shows", bytes("a\0b.zip x\n", 10), key_script().space(), {"AB.ZIP"}, 1,
     "AB.ZIP      \xFB"},
    {"dos_punctuation_kept", "a{1}~.t`t\n", key_script().space(), {"A{1}~.T`T"}, 1, "A{1}~.T`T   \xFB"},
    {"short_name_keeps_its_tilde", "PROGRA~1.ZIP  2048\n", key_script().space(), {"PROGRA~1.ZIP"}, 1,
     "PROGRA~1.ZIP\xFB 2048"},
    {"braces_kept", "a{b}.zip\n", key_script().space(), {"A{B}.ZIP"}, 1, "A{B}.ZIP    \xFB"},
    {"only_12_columns", "ABCDEFGH.ZIPXYZ\n", key_script().space(), {"ABCDEFGH.ZIP"}, 1, "ABCDEFGH.ZIP\xFBYZ"},
    {"two_rows", "one.zip\ntwo.arj\n", key_script().space().space(), {"ONE.ZIP", "TWO.ARJ"}, 2, "TWO.ARJ     \xFB"},
    {"same_row_twice_takes_it_back", "one.zip\n", key_script().space().up().space(), {}, 1, "one.zip", "ONE.ZIP"},
    {"second_page", numbered_lines(1, 25), key_script().enter().down().space(), {"LINE_25"}, 2,
     "LINE_25     \xFB" "e listing"},
    {"after_rewind", numbered_lines(1, 25), key_script().enter().type("r").space(), {"LINE_1"}, 1,
     "LINE_1      \xFB listing"},
};

class get_pick_tags : public pick_test, public ::testing::WithParamInterface<tag_case> {};

TEST_P(get_pick_tags, path_file_and_echo) {
    const tag_case& c = GetParam();
    write_file("list.txt", c.listing);
    key_script script = key_script().line("list.txt");
    script.append(c.keys);
    std::string tag_file_while_waiting = "<not seen>";
    script.then([&] { tag_file_while_waiting = read_file("kelvor0.lst"); });
    run_kelvor({"g", "/"}, script);

    std::string expected;
    for (const std::string& name : c.names) expected += download_entry(name);
    EXPECT_EQ(read_file("bimodem.pth"), expected);
    EXPECT_EQ(read_file("kelvor1.pth"), c.name_file ? std::string(c.name_file) : c.names.back());
    EXPECT_EQ(tag_file_while_waiting, "");
    EXPECT_EQ(row_text(c.echo_row), c.echo_row_text);
}

INSTANTIATE_TEST_SUITE_P(cases, get_pick_tags, ::testing::ValuesIn(tag_cases),
                         [](const ::testing::TestParamInfo<tag_case>& info) { return info.param.name; });

// A row whose first 12 columns show only blanks has no name: nothing is
// appended, the row keeps what it shows, and row 25 says so until the next
// key, which then does what it always does (Down moves the cursor).
struct no_name_case {
    const char* name;
    std::string listing;
    key_script to_row;  // after the first page is shown
    int row;
};

const no_name_case no_name_cases[] = {
    {"blank_row", "a.zip\n\nb.zip\n", key_script().down(), 2},
    {"row_24_below_the_page", "a.zip\nb.zip\n", key_script().down(23), 24},
    {"indented_description_line", "a.zip  first\n             its description\n", key_script().down(), 2},
    {"blanks_to_column_12", "            x\n", key_script(), 1},
};

class get_pick_no_name : public pick_test, public ::testing::WithParamInterface<no_name_case> {};

TEST_P(get_pick_no_name, appends_nothing_and_says_so_until_the_next_key) {
    const no_name_case& c = GetParam();
    write_file("list.txt", c.listing);
    std::string row_before, row_after, bar_during, bar_after;
    int cursor_during = 0, cursor_after = 0;
    key_script script = key_script().line("list.txt");
    script.append(c.to_row);
    script.then([&] { row_before = row_text(c.row); })
        .space()
        .then([&] {
            row_after = row_text(c.row);
            bar_during = row_text(25);
            cursor_during = cursor_row_now();
        })
        .up()
        .then([&] {
            bar_after = row_text(25);
            cursor_after = cursor_row_now();
        });
    run_kelvor({"g", "/"}, script);
    EXPECT_FALSE(has_file("bimodem.pth"));
    EXPECT_EQ(row_after, row_before);
    EXPECT_EQ(bar_during, "No file name on this row");
    EXPECT_EQ(bar_after, help_bar_text());
    EXPECT_EQ(cursor_after, cursor_during - 1) << "the key after the message moves the cursor";
}

INSTANTIATE_TEST_SUITE_P(cases, get_pick_no_name, ::testing::ValuesIn(no_name_cases),
                         [](const ::testing::TestParamInfo<no_name_case>& info) { return info.param.name; });

// KELVOR started over a coloured screen (the start-up attribute is the one
// under the cursor): Get-Pick draws its view on black all the same, and
// the names come out whole.
struct start_colour_case {
    const char* name;
    uint8_t attr;
};

// Besides common screens the table has both ends of the range, 0x00 with its invisible text and
// 0xFF, and the view's own green and magenta.
const start_colour_case start_colours[] = {
    {"light_grey_on_black", 0x07},  {"light_grey_on_blue", 0x17}, {"light_green_on_blue", 0x1A},
    {"black_on_light_grey", 0x70},  {"light_magenta", 0x0D},      {"light_green", 0x0A},
    {"black_on_black", 0x00},       {"blinking_white_on_grey", 0xFF}, {"yellow_on_red", 0x4E},
};

class get_pick_over_colours : public pick_test, public ::testing::WithParamInterface<start_colour_case> {};

TEST_P(get_pick_over_colours, view_on_black_and_names_whole) {
    // The colour is picked up at the start, so the cells are set before the run, and on the whole
    // screen so that the place of the cursor does not matter.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) sim_set_cell(r, c, ' ', GetParam().attr);
    // The first line is 17 characters long, which is where the expected colours of row 1 change
    // from green to red.
    write_file("list.txt", "inverse.txt  1024\nprogra~1.zip\n");
    std::vector<uint8_t> list_attrs, help_attrs;
    // The colours are copied before the tags are made, so they are those of the page as first
    // drawn.
    key_script script = key_script().line("list.txt").then([&] {
        for (int c = 0; c < 80; ++c) list_attrs.push_back(sim_attr(0, c));
        for (int c = 0; c < 79; ++c) help_attrs.push_back(sim_attr(24, c));
    });
    // The first SPACE moves the cursor to row 2, so the second one tags the other file with no
    // Down between.
    run_kelvor({"g", "/"}, script.space().space());
    EXPECT_EQ(read_file("bimodem.pth"), download_entry("INVERSE.TXT") + download_entry("PROGRA~1.ZIP"));
    EXPECT_EQ(read_file("kelvor1.pth"), "PROGRA~1.ZIP");
    // Stops here if the callback did not run, before the loop indexes the vector.
    ASSERT_EQ(list_attrs.size(), 80u);
    // The line in light green up to its end, the rest of the row in the
    // prompt's light red, all on black.
    for (int c = 0; c < 80; ++c) EXPECT_EQ(list_attrs[c], c < 17 ? 0x0A : 0x0C) << "column " << c + 1;
    for (int c = 0; c < 79; ++c) EXPECT_EQ(help_attrs[c], 0x0D) << "help bar column " << c + 1;
}

INSTANTIATE_TEST_SUITE_P(cases, get_pick_over_colours, ::testing::ValuesIn(start_colours),
                         [](const ::testing::TestParamInfo<start_colour_case>& info) { return info.param.name; });

class get_pick_flow : public pick_test {};

TEST_F(get_pick_flow, mark_in_the_tags_colour_whatever_the_row_showed) {
    write_file("list.txt", "readme.txt\n");
    run_kelvor({"g", "/"}, key_script().line("list.txt").space());
    // The name's 12 columns and the check mark after them in yellow on
    // black, the rest of the row as it was.
    for (int col = 0; col < 13; ++col) EXPECT_EQ(sim_attr(0, col), 0x0E) << col;
    EXPECT_EQ((uint8_t)sim_row_text(0)[12], 0xFB);
    EXPECT_EQ(sim_attr(0, 13), 0x0C);
}

TEST_F(get_pick_flow, path_file_grows_from_an_existing_one) {
    // An entry from before the run has to stay in front: tags are added to the path file and do
    // not start it afresh.
    write_file("bimodem.pth", download_entry("OLD.ZIP"));
    write_file("list.txt", "new.zip\n");
    run_kelvor({"g", "/"}, key_script().line("list.txt").space().escape());
    EXPECT_EQ(read_file("bimodem.pth"), download_entry("OLD.ZIP") + download_entry("NEW.ZIP"));
}

TEST_F(get_pick_flow, escape_leaves_for_the_main_menu_loop) {
    write_file("list.txt", numbered_lines(1, 30));
    int status = run_kelvor({"g", "/"}, key_script().line("list.txt").space().escape());
    EXPECT_EQ(status, sim_stopped);  // waiting in the main menu loop
    EXPECT_EQ(read_file("kelvor0.lst"), "");
    EXPECT_EQ(read_file("bimodem.pth"), download_entry("LINE_1"));
    // Leaving clears the listing, the row below it and the help bar.
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(row_text(25), "");
    EXPECT_EQ(row_text(24), "");
}

TEST_F(get_pick_flow, escape_at_once_leaves_no_entry) {
    write_file("list.txt", numbered_lines(1, 3));
    run_kelvor({"g", "/"}, key_script().line("list.txt").escape());
    // The path file is created by the first tag and not by opening a listing, so here it does not
    // exist at all.
    EXPECT_FALSE(has_file("bimodem.pth"));
    EXPECT_EQ(read_file("kelvor0.lst"), "");
}

TEST_F(get_pick_flow, empty_name_returns_with_the_menu_area_as_saved) {
    screen_model before;
    bool seen = false;
    // These arguments lead to the main menu instead of straight to Get-Pick, so the screen can be
    // copied before G is typed.
    int status = run_kelvor({"2", "9600"}, key_script()
                                               .then([&] {
                                                   before = screen_model::of_sim();
                                                   seen = true;
                                               })
                                               .type("g")
                                               .enter());
    EXPECT_EQ(status, sim_stopped);
    // Without this, a copy that was never taken would be compared as if it were the menu.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(area_matches(before, screen_model::of_sim(), 5, 2, 49, 18));  // the menu area
    EXPECT_EQ(row_text(25), "");
    EXPECT_EQ(row_text(5).substr(0, 4), "    ");
    // An empty name returns before the tag file is made, unlike ESC from an open listing, which
    // leaves an empty one.
    EXPECT_FALSE(has_file("kelvor0.lst"));
}

class get_pick_from_the_menu : public pick_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(get_pick_from_the_menu, tags_into_the_path_file) {
    write_file("bimodem.pth", "");
    write_file("list.txt", "menu.zip\n");
    // The whole way from the menu: the key, the listing's name, one tag on row 1, and ESC back.
    run_kelvor({"2", "9600"}, key_script().type(GetParam()).line("list.txt").space().escape());
    EXPECT_EQ(read_file("bimodem.pth"), download_entry("MENU.ZIP"));
}

INSTANTIATE_TEST_SUITE_P(keys, get_pick_from_the_menu, ::testing::Values("g", "G"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The string comes first because two char pointers cannot be added.
                             // The tests are called key_g and key_G.
                             return std::string("key_") + info.param;
                         });

}  // namespace
