/*
 * Builds the screens the menu tests expect from small tables of text, position and colour, and
 * gives each test a prepared simulated machine. SetUp provides the environment and empty program
 * files, then installs an exec hook that records each command before passing it to on_command.
 * run_kelvor plays a key script against kelvor_main on that machine, and TearDown takes the hook
 * off again. SetUp also clears on_command, so a test has to set it afterwards.
 */
#include "tests/shell/shell_session.h"

#include <sstream>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"

const char* const start_clock = "Sat Jul 01 13:05:09 1989";

namespace {

const char double_top_left = '\xC9', double_top_right = '\xBB', double_bottom_left = '\xC8',
           double_bottom_right = '\xBC', double_horizontal = '\xCD', double_vertical = '\xBA';

// Columns and rows count from 1, the top left cell being 1,1; colour is the attribute byte, so 14
// is yellow on black.
struct screen_item {
    int col, row, colour;
    const char* text;
};

// Screen positions and colours of the main menu's items.
const screen_item main_items[] = {
    {9, 4, 14, "P)ut-Pick (upload list)"},
    {9, 5, 14, "G)et-Pick (Tag from filelist)"},
    {9, 7, 15, "E)dit BIMODEM.PTH file"},
    {9, 8, 15, "D)elete -BIMODEM.PTH contents"},
    {9, 10, 11, "T)ag \"LEFTSHIFT-ALT-B\""},
    {9, 11, 11, "S)tart Bimodem"},
    {9, 13, 13, "J)ump to DOS"},
    {9, 14, 9, "O)ptions Menu"},
    {23, 16, 12, "ESC-EXIT"},
};

const screen_item options_items[] = {
    {13, 6, 14, "C)onfigure -Build BIMODEM.CFG"},
    {13, 7, 10, "? for extended BIMODEM SETUP help"},
    {13, 9, 15, "O)ptions -BIMODEM syntax []"},
    {13, 15, 11, "H)elp Command Summary (4 pages)"},
    {25, 17, 12, "ESC-EXIT"},
};

std::string repeat(char c, int n) { return std::string(n, c); }

// A double-lined box of `width` characters from column `col`, rows top to
// bottom, with its title after three lines of the top border.
void put_double_box(screen_model& s, int col, int top, int bottom, int width, const std::string& title,
                    uint8_t attr) {
    int inside = width - 2;
    // The title has to fit in inside - 3 characters, because a negative repeat count would turn
    // into a huge string length. With width 44 and a title of 12, the border is 1 + 3 + 12 + 27 +
    // 1 = 44.
    s.put(top, col, double_top_left + repeat(double_horizontal, 3) + title +
                        repeat(double_horizontal, inside - 3 - (int)title.size()) + double_top_right,
          attr);
    // The sides are written with the spaces between them, so a box wipes its interior and has to
    // be drawn before its items.
    for (int row = top + 1; row < bottom; ++row)
        s.put(row, col, double_vertical + repeat(' ', inside) + double_vertical, attr);
    s.put(bottom, col, double_bottom_left + repeat(double_horizontal, inside) + double_bottom_right, attr);
}

void put_items(screen_model& s, const screen_item* items, int count) {
    for (int i = 0; i < count; ++i) s.put(items[i].row, items[i].col, items[i].text, (uint8_t)items[i].colour);
}

}  // namespace

screen_model main_menu_screen(const std::string& clock) {
    screen_model s(0x0B);
    put_double_box(s, 5, 2, 18, 44, "Kelvor v 1.3", 0x0B);
    put_items(s, main_items, sizeof main_items / sizeof *main_items);
    if (!clock.empty()) s.put(17, 15, clock, 0x06);
    return s;
}

screen_model with_options_menu(screen_model s, const std::string& clock) {
    // The rectangle goes to column 51, one past the box, whose last column is 9 + 42 - 1 = 50.
    s.fill(9, 4, 51, 19, ' ', 0x0F);
    put_double_box(s, 9, 4, 19, 42, "Options Menu", 0x0F);
    put_items(s, options_items, sizeof options_items / sizeof *options_items);
    if (!clock.empty()) s.put(18, 18, clock, 0x06);
    return s;
}

screen_model after_restore_main_menu(screen_model s, const screen_model& saved) {
    // Blanking comes first because the two rectangles overlap; the other order would wipe most of
    // the menu just put back.
    s.fill(9, 4, 51, 19, ' ', 0x00);
    s.copy(saved, 5, 2, 49, 18);
    return s;
}

std::string tail_for(const std::string& line) {
    return "/c " + line;
}

void shell_test::SetUp() {
    sim_fixture::SetUp();
    sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    // The outside programs, where the command interpreter finds them; the
    // exec hook stands for what they do.
    make_dir("BIN");
    for (const char* program : {"BIN/BIPATH.COM", "BIN/BIMODEM.COM", "BIN/ORBLAX.EXE"}) write_file(program, "");
    sim_set_env("PATH", "C:\\BIN");
    commands.clear();
    on_command = nullptr;
    sim_set_exec_hook([this](const std::string& program, const std::string& tail) {
        command_run run{program, tail};
        // Recorded before the callback, so commands already counts this run while on_command
        // executes.
        commands.push_back(run);
        if (on_command) on_command(run);
        return 0;
    });
}

void shell_test::TearDown() {
    // The hook holds this test's address and must not outlive it.
    sim_set_exec_hook(nullptr);
    sim_fixture::TearDown();
}

int shell_test::run_kelvor(const std::vector<std::string>& args, const key_script& script) {
    std::vector<std::string> words = {"kelvor"};
    words.insert(words.end(), args.begin(), args.end());
    return run_under_script(kelvor_main, words, script);
}
