// The main menu: its screen, its clock, its key table and the commands that
// the loop carries out itself (D, T, ESC).
#include <filesystem>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"

namespace {

using main_menu_test = shell_test;

// The weekday has to fit the date that set_later_clock sets: 31 December 1999 was a Friday. Each
// field differs from start_clock, so a clock redrawn only in part matches neither text.
const char* const later_clock = "Fri Dec 31 23:59:30 1999";
void set_later_clock() { sim_set_datetime(1999, 12, 31, 23, 59, 30); }

TEST_F(main_menu_test, DrawsTheBoxItemsAndClockWithTheCursorAfterTheClock) {
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1)), sim_stopped);
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 16);  // column 35 of row 17
    EXPECT_EQ(col, 34);
}

TEST_F(main_menu_test, ClockIsRedrawnOnEveryEighteenthPass) {
    key_script script;
    // The first wait comes in pass 1 before its clock is drawn.
    script.then([] { EXPECT_TRUE(screen_matches(main_menu_screen(""))); });
    // The date changes only after pass 1 has drawn the clock, so the old text on the screen proves
    // that nothing was redrawn. The wait of pass 19 still finds it, the draw later in that pass
    // replaces it, and the wait of pass 20 finds the new text.
    script.passes(1).then(set_later_clock);
    script.passes(17).then([] { EXPECT_TRUE(screen_matches(main_menu_screen(start_clock))); });
    script.passes(1).then([] { EXPECT_TRUE(screen_matches(main_menu_screen(later_clock))); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
}

struct ignored_key_case {
    const char* what;
    // The BIOS key word, with the scan code in the high byte and the character in the low byte:
    // 0x2D78 is scan code 2D with 78, a small x.
    uint16_t code;
};

class ignored_key_test : public shell_test, public ::testing::WithParamInterface<ignored_key_case> {};

TEST_P(ignored_key_test, ChangesNothing) {
    key_script script;
    // Twenty passes carry the loop beyond pass 19, where the clock is next drawn, so the screen is
    // checked after a redraw as well.
    script.passes(1).key(GetParam().code).passes(20);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
    EXPECT_TRUE(commands.empty());
    // read_file answers "<missing>" for a file that is not there, which tells an untouched folder
    // from the empty file that D leaves.
    EXPECT_EQ(read_file("bimodem.pth"), "<missing>");
    EXPECT_EQ(sim_keys_waiting(), 0) << "the key was not taken out of the buffer";
}

INSTANTIATE_TEST_SUITE_P(Keys, ignored_key_test,
                         ::testing::Values(ignored_key_case{"up arrow", key_up},
                                           ignored_key_case{"F1", key_f1},
                                           ignored_key_case{"Alt-X", key_alt_x},
                                           ignored_key_case{"x", 0x2D78}, ignored_key_case{"Q", 0x1051},
                                           ignored_key_case{"1", 0x0231}, ignored_key_case{"?", 0x353F},
                                           ignored_key_case{"c", 0x2E63}, ignored_key_case{"h", 0x2368},
                                           ignored_key_case{"Enter", key_enter}),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest wants only letters, digits and underscores in a test
                             // name, so Alt-X becomes Alt_X_2. The index keeps names apart when
                             // two texts reduce to the same characters. The cast is needed because
                             // isalnum is undefined for a negative char.
                             for (char c : std::string(info.param.what)) name += isalnum((unsigned char)c) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

struct delete_case {
    const char* before;  // null: no path file
    const char* key;
};

class delete_test : public shell_test, public ::testing::WithParamInterface<delete_case> {};

TEST_P(delete_test, LeavesAnEmptyPathFileAndTheScreenAsItWas) {
    if (GetParam().before) write_file("BIMODEM.PTH", GetParam().before);
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type(GetParam().key).passes(1)),
              sim_stopped);
    // The file must exist and hold nothing, so with no file beforehand D has to create one. It is
    // written under an upper-case name and read under a lower-case one, which DOS treats as the
    // same file.
    EXPECT_EQ(read_file("bimodem.pth"), "");
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
    EXPECT_TRUE(commands.empty());
    // D does not save the menu area.
    for (uint8_t b : shell.menu_area_buffer) ASSERT_EQ(b, 0);
}

// The last case has text behind a 0x1A, the DOS end-of-file mark for text; what follows the mark
// must go too.
INSTANTIATE_TEST_SUITE_P(PathFiles, delete_test,
                         ::testing::Values(delete_case{nullptr, "d"}, delete_case{nullptr, "D"},
                                           delete_case{"D       README.TXT", "d"},
                                           delete_case{"U       C:\\X.TXT\r\n\x1a more", "D"}));

// A D that cannot empty the path file says so on row 25, white on red,
// until a key; then row 25 is as it was and the menu goes on.
struct failed_delete_case {
    const char* name;
    bool file_before;  // BIMODEM.PTH there (read-only), or its open failing
    // With file_before set this is also what the test writes beforehand, so finding it again shows
    // that the refused D changed nothing.
    const char* left;  // what BIMODEM.PTH is afterwards
    const char* message;
};

class failed_delete_test : public shell_test, public ::testing::WithParamInterface<failed_delete_case> {};

TEST_P(failed_delete_test, SaysWhyUntilAKeyAndKeepsTheFile) {
    const failed_delete_case& c = GetParam();
    if (c.file_before) {
        write_file("BIMODEM.PTH", c.left);
        sim_set_file_attributes("BIMODEM.PTH", 0x01);
    } else {
        sim_fail_open("BIMODEM.PTH");
    }
    std::string shown;
    uint8_t shown_attr = 0;
    key_script script;
    // The row has to be read while the message waits, since the key takes it away again. Text and
    // attribute go into locals that outlive the run and are compared after it.
    script.passes(1).type("d").then([&] {
        shown = sim_row_text(24);
        shown_attr = sim_attr(24, 0);
    });
    script.key(key_space).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    std::string expected = c.message;
    // Padding to 80 makes the comparison cover the whole row, so other text left behind the
    // message fails it.
    expected.resize(80, ' ');
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown_attr, 0x4F);
    EXPECT_EQ(read_file("bimodem.pth"), c.left);
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
    EXPECT_EQ(sim_keys_waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, failed_delete_test,
    ::testing::Values(
        failed_delete_case{"cannot_be_created", false, "<missing>",
                           "D (empty BIMODEM.PTH) not saved: BIMODEM.PTH cannot be created here"},
        failed_delete_case{"read_only", true, "D       OLD.ZIP",
                           "D (empty BIMODEM.PTH) not saved: BIMODEM.PTH is read-only or not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(main_menu_test, DeleteWithADirectoryInThePathFilesPlaceSaysSo) {
    make_dir("BIMODEM.PTH");
    std::string shown;
    key_script script;
    script.passes(1).type("d").then([&] { shown = sim_row_text(24); });
    script.key(key_space).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_NE(shown.find("D (empty BIMODEM.PTH) not saved: BIMODEM.PTH is read-only or not a file"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(host_file("BIMODEM.PTH")));
    EXPECT_TRUE(screen_matches(main_menu_screen(start_clock)));
}

TEST_F(main_menu_test, TagLoadsOrblaxAndBlanksTheClockWindow) {
    key_script script;
    script.passes(1).type("t").passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].program, "C:\\COMMAND.COM");
    EXPECT_EQ(commands[0].tail, tail_for("orblax"));
    // Rows 17-19 were blanked in the clock's brown, then the restore put the
    // menu area back and blanked the options-box rectangle.
    screen_model menu = main_menu_screen(start_clock);
    screen_model expected = menu;
    // After the restore, brown remains in columns 1-4 and 52-80 of rows 17 and 18 and in columns
    // 1-8 and 52-80 of row 19. Those cells are blank either way, so only the attribute, 0x06
    // instead of 0x0B, shows that the window was blanked.
    expected.fill(1, 17, 80, 19, ' ', 0x06);
    EXPECT_TRUE(screen_matches(after_restore_main_menu(expected, menu)));
}

TEST_F(main_menu_test, AfterACommandTheSavedClockShowsUntilTheCountReachesEighteen) {
    screen_model menu = main_menu_screen(start_clock);
    screen_model back = after_restore_main_menu(menu, menu);
    screen_model back_later = back;
    back_later.put(17, 15, later_clock, 0x06);
    key_script script;
    // Pass 1 draws the clock; the new time shows only when it is drawn again.
    script.passes(1).then(set_later_clock).passes(5);
    // E is taken in pass 7 with the count at 6: the clock is next drawn in
    // pass 19, twelve passes after the return.
    script.type("e");
    // Each round looks at the wait that opens its pass, before that pass can draw. The old clock
    // must therefore still stand at the wait of pass 19, and the new one is first seen at the wait
    // of pass 20, by the check after the loop.
    for (int pass = 8; pass <= 19; ++pass)
        script.then([back] { ASSERT_TRUE(screen_matches(back)); }).passes(1);
    script.then([back_later] { EXPECT_TRUE(screen_matches(back_later)); });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].tail, tail_for("bipath bimodem.pth"));
}

TEST_F(main_menu_test, EscapeBlanksTheScreenTurnsBreakCheckingOnAndEndsWithStatusZero) {
    // Break checking has to be off beforehand, or the 1 at the end would not show that ESC turned
    // it on.
    EXPECT_EQ(sim_break_check(), 0);
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(3).key(key_escape)), 0);
    EXPECT_TRUE(screen_matches(screen_model(0x03)));
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(sim_break_check(), 1);
}

}  // namespace
