// Driving KELVOR's menus on the simulated PC: a fresh machine and folder per
// test, a script of keys and idle polls played whenever the program waits,
// outside commands recorded through the exec hook, and the screens that the
// menus should show, built from their layout tables.
#pragma once
#include <stdint.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/key_script.h"
#include "tests/support/screen_model.h"
#include "tests/support/sim_fixture.h"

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
    int run_kelvor(const std::vector<std::string>& args, const key_script& script);

    std::vector<command_run> commands;  // what run_command started, in order
    // Runs inside each outside command, as the command would (it may draw).
    std::function<void(const command_run&)> on_command;
};

// The command tail run_command hands the interpreter for a command line.
std::string tail_for(const std::string& line);
