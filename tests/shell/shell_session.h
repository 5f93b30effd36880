// Driving KELVOR's menus on the simulated PC: a fresh machine and folder per
// test, a script of keys and idle polls played whenever the program waits,
// outside commands recorded through the exec hook, and the screens that the
// menus should show, built from their layout tables.
#pragma once
#include "tests/support/screen_model.h"
#include <stdint.h>

#include <gtest/gtest.h>

#include "tests/support/sim_fixture.h"

#include <functional>
#include <string>
#include <vector>

// BIOS key codes, scan code high.
enum : uint16_t {
    key_enter = 0x1C0D,
    key_escape = 0x011B,
    key_up = 0x4800,
    key_down = 0x5000,
    key_f1 = 0x3B00,
    key_alt_x = 0x2D00,
};
// What happens at each wait of the program: a key is pushed, or one wait
// goes by with no key (one pass of a menu loop), or a check runs and the
// next step follows at once. When the script is used up the run ends.
struct session_script {
    struct step {
        enum { push, idle, check } kind;
        std::function<void()> action;  // push: puts the key in; check: the check
    };
    std::vector<step> steps;
    session_script& key(uint16_t code, int times = 1);
    session_script& keys(const std::string& ascii);  // one key per character
    session_script& passes(int n);
    session_script& then(std::function<void()> action);
};


// Screens of the menus as their tables lay them out, with the clock text
// given (24 characters, or "" for none).
screen_model main_menu_screen(const std::string& clock);
screen_model with_options_menu(screen_model screen, const std::string& clock);
// What restore_main_menu makes of a screen: the options-box rectangle
// blanked black, then the menu area put back from `saved`.
screen_model after_restore_main_menu(screen_model screen, const screen_model& saved);

// The clock text of the simulated PC's start-up date and time.
extern const char* const start_clock;

struct command_run {
    std::string program, tail;
};

class shell_test : public sim_fixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs KELVOR with these arguments under the script; its status
    // (sim_stopped when the script ran out).
    int run_kelvor(const std::vector<std::string>& args, const session_script& script);

    std::vector<command_run> commands;  // what run_command started, in order
    // Runs inside each outside command, as the command would (it may draw).
    std::function<void(const command_run&)> on_command;

    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name);  // "<missing>" when absent
};

// The command tail run_command hands the interpreter for a command line.
std::string tail_for(const std::string& line);
