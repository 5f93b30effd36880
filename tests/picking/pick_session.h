// Driving KELVOR's picking dialogues on the simulated PC: a fresh machine
// and folder per test, keys fed one at a time whenever the program waits,
// the screen compared cell by cell and files byte by byte.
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
    key_space = 0x3920,
    key_down = 0x5000,
    key_up = 0x4800,
    key_insert = 0x5200,
    key_home = 0x4700,
};

// What the user does, one key per wait of the program. When the script is
// used up the next wait ends the run (the idle stop).
struct key_script {
    std::vector<std::function<void()>> steps;
    key_script& type(const std::string& text);  // characters, without ENTER
    key_script& line(const std::string& text);  // characters, then ENTER
    key_script& key(uint16_t code, int times = 1);
    key_script& enter(int times = 1) { return key(key_enter, times); }
    key_script& escape() { return key(key_escape); }
    key_script& space() { return key(key_space); }
    key_script& down(int times = 1) { return key(key_down, times); }
    key_script& up(int times = 1) { return key(key_up, times); }
    // Runs check at this point of the session (it sees the screen as the
    // program left it while waiting for the next key).
    key_script& then(std::function<void()> check);
};

// The 80 characters of screen row (1-based) without trailing blanks.
std::string row_text(int row);
// Cursor, 1-based.
int cursor_row_now();
int cursor_col_now();

class pick_test : public sim_fixture {
protected:
    void TearDown() override;

    // Runs KELVOR with these arguments under the script; the run's status.
    int run_kelvor(const std::vector<std::string>& args, const key_script& script);

    // Files anywhere under the folder, by DOS path from the root of drive C (names
    // matched without regard to case, as DOS does).
    void write_file(const std::string& dos_name, const std::string& bytes);
    void make_dir(const std::string& dos_path);
    // The bytes of a file of the folder, found without regard to case;
    // "<missing>" when there is none.
    std::string read_file(const std::string& dos_name);
    bool file_exists(const std::string& dos_name);
};

// The 248-byte entries of BIMODEM.PTH, laid out field by field.
std::string download_entry(const std::string& name);
std::string upload_entry(const std::string& name, const std::string& description);

// The help bar of both list views, as it stands on row 25.
std::string help_bar_text();

// A bytes literal that may hold zero bytes.
inline std::string bytes(const char* data, size_t n) { return std::string(data, n); }
