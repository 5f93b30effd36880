// Driving KELVOR's picking dialogues on the simulated PC: a fresh machine
// and folder per test, keys fed one at a time whenever the program waits,
// the screen compared cell by cell and files byte by byte.
#pragma once
#include <stdint.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/key_script.h"
#include "tests/support/path_entries.h"
#include "tests/support/screen_model.h"
#include "tests/support/sim_fixture.h"

class pick_test : public sim_fixture {
protected:
    // Runs KELVOR with these arguments under the script; the run's status.
    int run_kelvor(const std::vector<std::string>& args, const key_script& script);
};

// The help bar of both list views, as it stands on row 25.
std::string help_bar_text();
