// A fresh simulated PC and folder per test; code of the picking module run
// as a program on it; files of the folder read and written byte by byte.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/path_entries.h"
#include "tests/support/sim_fixture.h"

#include <functional>
#include <string>

class files_test : public sim_fixture {
protected:
    // Runs body as a program on the simulated PC; the program's status.
    int run_program(std::function<void()> body);
};
