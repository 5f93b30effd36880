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
#include "tests/support/sim_fixture.h"

enum : uint16_t {
    key_space = 0x3920,
    key_down = 0x5000,
    key_up = 0x4800,
    key_escape = 0x011B,
    key_k = 0x256B,
    key_upper_k = 0x254B,
    key_r = 0x1372,
    key_q = 0x1071,
    key_enter = 0x1C0D,
};

// Make codes of the shift keys; a release is the make code + 0x80.
enum : uint8_t {
    scan_left_shift = 0x2A,
    scan_right_shift = 0x36,
    scan_ctrl = 0x1D,
    scan_alt = 0x38,
    scan_b = 0x30,
};

class orblax_fixture : public sim_fixture {
protected:
    std::vector<std::function<void()>> steps;
    size_t next_step = 0;
    static std::vector<uint16_t> received;  // keys the foreground program read

    void SetUp() override;
    // A fresh machine, residency model and script (a table's next case).
    void restart();

    // ORBLAX's entry routine run as a program; 0 when it went resident.
    int load_orblax();
    // Runs the foreground program until it reads q; its exit status, or
    // sim_stopped when the script ran out first.
    int run_foreground();

    // ---- Script steps ---------------------------------------------------
    void then(std::function<void()> step) { steps.push_back(std::move(step)); }
    void key(uint16_t code, int times = 1);
    // The keys held, then B pressed and released, then the keys let go in
    // reverse order, each as scan codes through the keyboard interrupt.
    void chord(std::vector<uint8_t> held);
    void hot_key() { chord({scan_left_shift, scan_alt}); }
    void tick(int times = 1);
    void idle_call(int times = 1);
    void quit() { key(key_q); }

    // A screen row as text (1-based), and whole-screen snapshots.
    struct snapshot {
        std::vector<uint8_t> cells;  // 4000 bytes of page 0
        int row, col;
        uint16_t shape;
    };
    snapshot take_snapshot(int page = 0) const;
    void fill_screen_with_listing(const std::vector<std::string>& rows, uint8_t attr = 0x07);
};

::testing::AssertionResult same_screen(const orblax_fixture* f, const std::vector<uint8_t>& a,
                                       const std::vector<uint8_t>& b);
std::string download_entry(const std::string& name);
