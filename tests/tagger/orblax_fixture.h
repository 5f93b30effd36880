// ORBLAX on the simulated PC: a fresh machine, folder and residency model
// per test; ORBLAX loaded as DOS would load it; a foreground program that
// logs the keys it receives; and a script of user actions, one carried out
// each time a program (the foreground one or the pop-up) waits for a key.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/resident/sim_resident.h"
#include "tests/support/key_script.h"
#include "tests/support/path_entries.h"
#include "tests/support/screen_model.h"
#include "tests/support/sim_fixture.h"

class orblax_fixture : public sim_fixture {
protected:
    key_script script;  // played from the test's start
    static std::vector<uint16_t> received;  // keys the foreground program read

    void SetUp() override;

    // ORBLAX's entry routine run as a program; 0 when it went resident.
    int load_orblax();
    // Runs the foreground program until it reads q; its exit status, or
    // sim_stopped when the script ran out first.
    int run_foreground();

    // ---- Script steps, each taking one wait of a program -------------------
    void at_wait(std::function<void()> step) { script.at_wait(std::move(step)); }
    void key(uint16_t code, int times = 1) { script.key(code, times); }
    // The keys held, then B pressed and released, then the keys let go in
    // reverse order, each as scan codes through the keyboard interrupt.
    void chord(std::vector<uint8_t> held);
    void hot_key() { chord({scan_left_shift, scan_alt}); }
    void tick(int times = 1);
    void idle_call(int times = 1);
    void quit() { key(key_q); }

    // Whole-screen snapshots: the cells, the cursor (0-based) and its shape.
    struct snapshot {
        screen_model screen;
        int row, col;
        uint16_t shape;
    };
    snapshot take_snapshot(int page = 0) const;
    void fill_screen_with_listing(const std::vector<std::string>& rows, uint8_t attr = 0x07);
};

