// E, V and J of the main menu: the command lines they run and the screens
// they leave.
#include <string.h>

#include <filesystem>

#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "shell/shell.h"
#include "tests/shell/shell_session.h"
#include "tests/support/path_entries.h"

namespace {

using outside_command_test = shell_test;

// The screen as an outside program might leave it.
void paint_screen(uint8_t c, uint8_t a) {
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) sim_set_cell(r, col, c, a);
}

struct command_case {
    // The x in "vx" answers the prompt that V shows after its listing. Without it the program
    // would still be waiting there and not back in the menu.
    const char* keys;  // the command key and what its prompt takes
    const char* line;
};

class command_line_of_test : public shell_test, public ::testing::WithParamInterface<command_case> {};

TEST_P(command_line_of_test, RunsItsCommandLineThroughComspecOnce) {
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type(GetParam().keys).passes(1)),
              sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    // The program is the interpreter that SetUp puts in COMSPEC, whatever the key; only the tail
    // differs from command to command.
    EXPECT_EQ(commands[0].program, "C:\\COMMAND.COM");
    EXPECT_EQ(commands[0].tail, tail_for(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, command_line_of_test,
    ::testing::Values(command_case{"e", "bipath bimodem.pth"}, command_case{"E", "bipath bimodem.pth"},
                      command_case{"vx", "type bimodem.pth"}, command_case{"Vx", "type bimodem.pth"},
                      command_case{"j", "command"}, command_case{"J", "command"},
                      command_case{"t", "orblax"}, command_case{"T", "orblax"}));

struct swap_case {
    // "oc" and "oox" go through the options menu first, and the last x answers the prompt after
    // the syntax listing.
    const char* keys;
    bool swapped;
};

class swap_of_test : public shell_test, public ::testing::WithParamInterface<swap_case> {};

// KELVOR's image is in XMS while the outside program runs, T's ORBLAX
// included: it stays resident above the stub, and KELVOR comes back above it.
TEST_P(swap_of_test, SwapsOutForEveryCommandButTheTagger) {
    uint32_t free_in_child = 0;
    // Neither 0 nor 1, so a hook that never ran cannot pass for either outcome.
    int xms_in_child = -1;
    on_command = [&](const command_run&) {
        free_in_child = sim_free_memory();
        xms_in_child = sim_xms_blocks();
    };
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type(GetParam().keys).passes(1)), sim_stopped);
    ASSERT_EQ(commands.size(), 1u);
    // Segments count 16-byte paragraphs, and 0xA000 is the top of conventional memory: 0x9800 * 16
    // = 622592 bytes. With the image swapped out, 622592 - 1536 = 621056 bytes are free for the
    // command; for T the image stays, which leaves 579584.
    const uint32_t stub = 1536, image = 41472, above_dos = (0xA000 - 0x0800) * 16;
    EXPECT_EQ(xms_in_child, GetParam().swapped ? 1 : 0);
    EXPECT_EQ(free_in_child, above_dos - stub - (GetParam().swapped ? 0 : image));
    // The block must be released once the image is back, because DOS does not free XMS blocks when
    // a program ends.
    EXPECT_EQ(sim_xms_blocks(), 0);
    EXPECT_TRUE(sim_program_image_intact());
}

INSTANTIATE_TEST_SUITE_P(Keys, swap_of_test,
                         ::testing::Values(swap_case{"e", true}, swap_case{"vx", true}, swap_case{"j", true},
                                           swap_case{"oc", true}, swap_case{"oox", true},
                                           swap_case{"t", true}));

TEST_F(outside_command_test, EditLeavesWhatBipathDrewOutsideTheRestoredRectangles) {
    on_command = [](const command_run&) { paint_screen('B', 0x1E); };
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type("e").passes(1)), sim_stopped);
    // The B cells survive in row 1, rows 20-25, columns 1-4 and 52-80, and also in the corners
    // that neither rectangle covers: columns 50-51 of rows 2-3 and columns 5-8 of row 19.
    EXPECT_TRUE(screen_matches(after_restore_main_menu(screen_model(0x1E, 'B'), main_menu_screen(start_clock))));
}

TEST_F(outside_command_test, ViewListsThePathFileOnABlankScreenThenPromptsForOneKey) {
    int row_at_start = -1, col_at_start = -1;
    on_command = [&](const command_run&) {
        // The cursor is read before the listing is drawn: TYPE writes from wherever the cursor
        // stands, so it has to be at the top left by then.
        sim_cursor(&row_at_start, &col_at_start);
        sim_set_cell(0, 0, 'D', 0x06);  // the listing, as TYPE writes it
    };
    screen_model prompt(0x06);
    prompt.put(1, 1, "D", 0x06).put(25, 30, " Any key to continue", 0x0C);
    key_script script;
    script.passes(1).type("v").then([prompt] { EXPECT_TRUE(screen_matches(prompt)); });
    // V is taken from the menu loop only; the prompt's key is used up there.
    script.type("v").passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_EQ(row_at_start, 0);
    EXPECT_EQ(col_at_start, 0);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_TRUE(screen_matches(after_restore_main_menu(screen_model(0x0C), main_menu_screen(start_clock))));
}

TEST_F(outside_command_test, ViewTakesAnExtendedKeyAtThePromptAsOneKey) {
    key_script script;
    // A DOS character read delivers F1 as two bytes, a 0 and then the scan code. Were the prompt
    // to take only the first, the second would reach the menu loop as a key of its own.
    script.passes(1).type("v").key(key_f1).passes(2);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_TRUE(screen_matches(after_restore_main_menu(screen_model(0x0C), main_menu_screen(start_clock))));
}

TEST_F(outside_command_test, DosShellClearsTheScreenInTheColourUnderTheCursorItLeft) {
    on_command = [](const command_run&) {
        // The other cells get 0x07, so a blank screen in 0x1B can only have taken its colour from
        // the one cell under the cursor.
        paint_screen('$', 0x07);
        sim_set_cell(0, 0, '>', 0x1B);  // cyan on blue under the cursor
    };
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type("j").passes(1)), sim_stopped);
    EXPECT_TRUE(screen_matches(after_restore_main_menu(screen_model(0x1B), main_menu_screen(start_clock))));
}

TEST_F(outside_command_test, ScreenBeforeTheDosShellIsBlank) {
    screen_model seen;
    // The screen has to be copied inside the hook, because the menu is drawn over it as soon as
    // the command returns.
    on_command = [&](const command_run&) { seen = screen_model::of_sim(); };
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type("j").passes(1)), sim_stopped);
    // The whole screen was cleared in the attribute of the clock.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            // ASSERT stops at the first wrong cell; EXPECT could report thousands of failures for
            // one bad screen of 2000 cells.
            ASSERT_EQ(seen.ch[r][c], ' ') << r << "," << c;
            ASSERT_EQ(seen.attr[r][c], 0x06) << r << "," << c;
        }
}

// DOS cannot start the command interpreter: a message says why and waits
// for a key; then the menu comes back as after the command.
struct interpreter_failure_case {
    const char* name;
    // These two pick the cause. Execution fails in each case, so when COMSPEC is set and its file
    // exists, the message is left with memory as the reason.
    bool comspec_set, comspec_file;
    const char* second_line;
};

class interpreter_failure_test : public shell_test,
                                 public ::testing::WithParamInterface<interpreter_failure_case> {};

TEST_P(interpreter_failure_test, SaysWhyWaitsForAKeyAndTheMenuComesBack) {
    const interpreter_failure_case& c = GetParam();
    sim_set_exec_hook(nullptr);  // every program execution fails
    if (!c.comspec_set) sim_set_env("COMSPEC", "");
    if (c.comspec_file) write_file("COMMAND.COM", "");
    std::string first, second;
    key_script script;
    script.passes(1).type("e").then([&] {
        first = sim_row_text(20);
        second = sim_row_text(21);
    });
    script.key(key_space).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    // Only the 44 characters of the sentence are compared, not the rest of the row.
    EXPECT_EQ(first.substr(0, 44), "DOS could not start the command interpreter.");
    EXPECT_EQ(second.substr(0, strlen(c.second_line)), c.second_line);
    screen_model menu = main_menu_screen(start_clock);
    // The message stood in rows 21 and 22, outside both restored rectangles, so this also checks
    // that those rows were put back after the key.
    EXPECT_TRUE(screen_matches(after_restore_main_menu(menu, menu)));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, interpreter_failure_test,
    ::testing::Values(
        interpreter_failure_case{"memory", true, true, "Not enough memory to run COMSPEC=C:\\COMMAND.COM"},
        interpreter_failure_case{"comspec_wrong", true, false, "COMSPEC names no file: COMSPEC=C:\\COMMAND.COM"},
        interpreter_failure_case{"comspec_unset", false, false, "COMSPEC is not set."}),
    [](const auto& info) { return std::string(info.param.name); });

// A program the command interpreter would not find is not run: the
// message names it and where it was looked, and waits for a key.
struct missing_program_case {
    const char* name;
    const char* keys;
    const char* program;   // removed from C:\BIN
    bool options_menu;
};

class missing_program_test : public shell_test, public ::testing::WithParamInterface<missing_program_case> {};

TEST_P(missing_program_test, IsNotRunAndTheMessageNamesItAndThePath) {
    const missing_program_case& c = GetParam();
    for (const char* extension : {".COM", ".EXE"})
        std::filesystem::remove(host_file(std::string("BIN/") + c.program + extension));
    std::vector<std::string> shown;
    uint8_t attr = 0;
    key_script script;
    script.passes(1).type(c.keys).then([&] {
        for (int r = 20; r < 25; ++r) shown.push_back(sim_row_text(r));
        attr = sim_attr(20, 0);
    });
    script.key(key_space).passes(1);
    if (c.options_menu) script.escape().passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(commands.empty()) << "nothing was run";
    ASSERT_EQ(shown.size(), 5u);
    std::string p = c.program;
    std::string looked = p + " was not found. Looked for " + p + ".COM, " + p + ".EXE and " + p + ".BAT";
    EXPECT_EQ(shown[0].substr(0, looked.size() + 1), looked + " ");
    EXPECT_EQ(shown[1].substr(0, 55), "in the current directory and in each directory of PATH:");
    EXPECT_EQ(shown[2].substr(0, 11), "PATH=C:\\BIN");
    EXPECT_EQ(shown[4].substr(29, 20), " Any key to continue");
    EXPECT_EQ(attr, 0x4F);
    EXPECT_TRUE(sim_tones().empty()) << "no alarm";
    EXPECT_TRUE(uart_sent(2).empty()) << "nothing sent to the board";
    EXPECT_EQ(uart_inspect(2).mcr, 0) << "the port was not opened";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, missing_program_test,
    ::testing::Values(missing_program_case{"edit", "e", "BIPATH", false},
                      missing_program_case{"tag", "t", "ORBLAX", false},
                      missing_program_case{"start", "s", "BIMODEM", false},
                      missing_program_case{"configure", "oc", "BIMODEM", true},
                      missing_program_case{"syntax", "oo", "BIMODEM", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where commands are not DOS files (the host front end), the platform's
// own lines say what was looked for, in place of DOS's.
TEST_F(shell_test, missing_program_told_in_the_platforms_terms) {
    sim_set_program_lookup([](const std::string& name, std::string* missing) {
        *missing = name + " was not found: no host program " + name + " here.\nLooked in: /usr/bin /bin";
        return false;
    });
    std::vector<std::string> shown;
    uint8_t attr = 0;
    key_script script;
    script.passes(1).type("e").then([&] {
        for (int r = 20; r < 25; ++r) shown.push_back(sim_row_text(r));
        attr = sim_attr(20, 0);
    });
    script.key(key_space).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_TRUE(commands.empty()) << "nothing was run";
    ASSERT_EQ(shown.size(), 5u);
    auto trimmed = [](const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trimmed(shown[0]), "BIPATH was not found: no host program BIPATH here.");
    EXPECT_EQ(trimmed(shown[1]), "Looked in: /usr/bin /bin");
    EXPECT_EQ(trimmed(shown[2]), "");
    EXPECT_EQ(shown[4].substr(29, 20), " Any key to continue");
    EXPECT_EQ(attr, 0x4F);
}

}  // namespace

namespace {

// An outside program that changes the current directory (a shell's CD)
// leaves it so: KELVOR comes back to the directory it was started in
// before it touches a file, so that the next tag goes into the BIMODEM.PTH
// beside BIMODEM.CFG.
class home_after_test : public shell_test, public ::testing::WithParamInterface<swap_case> {};

TEST_P(home_after_test, KelvorIsBackInItsDirectoryBeforeItTouchesAFile) {
    make_dir("SUB");
    write_file("list.txt", "named.zip 1\n");
    std::string directory_in_child, directory_after = "<not seen>";
    on_command = [&](const command_run&) {
        ASSERT_TRUE(dos_set_directory("C:\\SUB"));
        char now[65];
        dos_get_directory(now);
        directory_in_child = now;
    };
    key_script script;
    script.passes(1).type(GetParam().keys).passes(1).then([&] {
        char now[65];
        dos_get_directory(now);
        directory_after = now;
    });
    // C and O come back into the options menu: ESC leaves it.
    if (GetParam().keys[0] == 'o') script.escape();
    script.type("g").line("list.txt").space().escape().passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);
    EXPECT_EQ(directory_in_child, "SUB");
    EXPECT_EQ(directory_after, "");
    EXPECT_EQ(file_bytes("bimodem.pth"), download_entry("NAMED.ZIP"));
    EXPECT_FALSE(has_file("SUB\\BIMODEM.PTH"));
}

INSTANTIATE_TEST_SUITE_P(Keys, home_after_test,
                         ::testing::Values(swap_case{"e", true}, swap_case{"vx", true}, swap_case{"j", true},
                                           swap_case{"oc", true}, swap_case{"oox", true},
                                           swap_case{"t", true}));

}  // namespace

namespace {

// T and then E (and S, which runs BIMODEM the same way): the child gets
// what it got before T, less ORBLAX's memory and the stub's old place
// below it, which KELVOR left when it came back above ORBLAX. Before, T
// ran with KELVOR in memory: DOS then pointed the terminate address into
// the image, no later command swapped, and a child got 57 KB less.
TEST_F(outside_command_test, AfterTTheNextCommandsSwapAndGiveAChildAllButOrblax) {
    const uint32_t stub = 1536, above_dos = (0xA000 - 0x0800) * 16, orblax = 39216;
    std::vector<uint32_t> free_in_child;
    on_command = [&](const command_run& run) {
        free_in_child.push_back(sim_free_memory());
        if (run.tail == tail_for("orblax")) sim_leave_resident(orblax);
    };
    EXPECT_EQ(run_kelvor({"2", "9600"}, key_script().passes(1).type("e").passes(1).type("t").passes(1)
                                            .type("e").passes(1).type("e").passes(1)),
              sim_stopped);
    ASSERT_EQ(free_in_child.size(), 4u);
    EXPECT_EQ(free_in_child[0], above_dos - stub);
    EXPECT_EQ(free_in_child[1], above_dos - stub);
    const uint32_t orblax_held = (orblax + 15) / 16 * 16;
    EXPECT_EQ(free_in_child[2], above_dos - stub - orblax_held - stub);
    EXPECT_EQ(free_in_child[3], free_in_child[2]);
    EXPECT_TRUE(sim_program_image_intact());
    EXPECT_EQ(sim_xms_blocks(), 0);
}

}  // namespace
