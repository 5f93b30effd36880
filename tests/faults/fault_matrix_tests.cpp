// The fault matrix: each menu command that touches a file, run from the
// main menu with one file operation failing (an open, a read, the disk
// filling part-way, a read-only folder, memory for a file buffer). Every
// run must end back in the main menu with the screen the fault-free run
// leaves, and BIMODEM.PTH must hold whole 248-byte entries only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/support/sim_fixture.h"

namespace {

enum : uint16_t { key_enter = 0x1C0D, key_escape = 0x011B, key_space = 0x3920, key_down = 0x5000 };

std::string entry(char kind, const std::string& name, const std::string& description = "") {
    std::string e = std::string(1, kind) + "       " + name;
    e.resize(168, ' ');
    e += description;
    e.resize(248, ' ');
    return e;
}

struct scenario {
    const char* name;
    std::vector<uint16_t> keys;            // from the main menu back to it
    std::vector<std::string> files;        // every file the command opens
    int entries_without_fault;             // BIMODEM.PTH entries afterwards
};

std::vector<uint16_t> text(const std::string& s) {
    std::vector<uint16_t> keys;
    for (char c : s) keys.push_back((uint16_t)(unsigned char)c);
    return keys;
}

std::vector<uint16_t> join(std::vector<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const scenario scenarios[] = {
    {"delete", text("d"), {"bimodem.pth"}, 0},
    {"get_pick_two_tags",
     join({text("g"), text("LIST.TXT"), {key_enter, key_space, key_space, key_escape}}),
     {"LIST.TXT", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 3},
    {"put_pick_one_tag",
     join({text("p"), {key_enter, key_space}, text("first upload"), {key_enter, key_escape}}),
     {"bimodem.cfg", "kelvor.dir", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 2},
    {"put_pick_typed_directory",
     join({text("p"), text("C:\\UP"), {key_enter}, text("*.TXT"), {key_enter, key_down, key_space},
           text("second"), {key_enter, key_escape}}),
     {"bimodem.cfg", "kelvor.dir", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 2},
    {"tagger_and_view", text("tv"), {}, 1},
};

enum fault_kind { no_fault, open_fails, disk_full, read_fails, read_only_folder, memory_short };

struct fault {
    fault_kind kind;
    std::string file;  // open_fails
    long amount;       // disk_full, read_fails: bytes first; memory_short: allocations
};

struct matrix_case {
    const scenario* command;
    fault what;
};

std::string describe(const matrix_case& c) {
    static const char* const kinds[] = {"no_fault", "open_fails", "disk_full", "read_fails",
                                        "read_only_folder", "memory_short"};
    std::string s = std::string(c.command->name) + "_" + kinds[c.what.kind];
    if (c.what.kind == open_fails) {
        for (char ch : c.what.file) s += isalnum((unsigned char)ch) ? ch : '_';
    } else if (c.what.kind != no_fault && c.what.kind != read_only_folder) {
        s += "_" + std::to_string(c.what.amount);
    }
    return s;
}

std::vector<matrix_case> all_cases() {
    std::vector<matrix_case> cases;
    for (const scenario& s : scenarios) {
        cases.push_back({&s, {no_fault, "", 0}});
        for (const std::string& f : s.files) cases.push_back({&s, {open_fails, f, 0}});
        for (long bytes : {0L, 100L, 260L, 500L}) cases.push_back({&s, {disk_full, "", bytes}});
        for (long bytes : {0L, 5L, 30L, 300L}) cases.push_back({&s, {read_fails, "", bytes}});
        cases.push_back({&s, {read_only_folder, "", 0}});
        for (long n : {0L, 1L, 2L, 4L}) cases.push_back({&s, {memory_short, "", n}});
    }
    return cases;
}

class fault_matrix : public sim_fixture, public ::testing::WithParamInterface<matrix_case> {
protected:
    // The folder as each command finds it: one entry already in the path
    // file, BIMODEM.CFG naming C:\UP, a listing of three file rows.
    void lay_out_folder() {
        std::string cfg(41, '\0');
        cfg += "C:\\UP    rest of the settings";
        put_file("BIMODEM.CFG", cfg);
        put_file("BIMODEM.PTH", entry('D', "OLD.ZIP"));
        put_file("LIST.TXT", "readme.txt   1024 Read me first\r\nfile.zip 123 a file\r\nlast.arc\r\n");
        std::filesystem::create_directory(folder + "/UP");
        put_file("UP/A.TXT", "a");
        put_file("UP/B.TXT", "b");
    }

    void make_folder_read_only() {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            std::string rel = std::filesystem::relative(e.path(), folder).string();
            for (char& c : rel) c = c == '/' ? '\\' : c;
            if (e.is_regular_file()) sim_set_file_attributes(rel, 0x01);
        }
        // Nothing new can be made there either.
        for (const char* name : {"kelvor0.lst", "kelvor1.pth", "kelvor.dir", "bimodem.pth"})
            if (!has_file(name)) sim_fail_open(name);
    }

    void apply(const fault& f) {
        switch (f.kind) {
        case no_fault: break;
        case open_fails: sim_fail_open(f.file); break;
        case disk_full: sim_disk_full_after(f.amount); break;
        case read_fails: sim_fail_read_after(f.amount); break;
        case read_only_folder: make_folder_read_only(); break;
        case memory_short: sim_fail_alloc_after((int)f.amount); break;
        }
    }

    struct outcome {
        int status;
        uint8_t screen[25][80][2];
        std::string path_file;
    };

    // KELVOR from its main menu: the command's keys, then one more pass of
    // the menu loop with no key, which ends the run there.
    outcome run(const scenario& s, const fault& f) {
        sim_reset();
        sim_set_folder(folder);
        sim_set_env("COMSPEC", "C:\\COMMAND.COM");
        sim_set_exec_hook([](const std::string&, const std::string&) { return 0; });
        lay_out_folder();
        size_t next = 0;
        bool faulted = false;
        sim_set_idle_hook([&]() {
            // The fault strikes once the menu is up: the command meets it.
            if (!faulted) {
                faulted = true;
                apply(f);
            }
            if (next >= s.keys.size()) return false;
            sim_push_key(s.keys[next++]);
            return true;
        });
        outcome o;
        o.status = sim_run(kelvor_main, {"KELVOR", "2", "9600"});
        sim_set_idle_hook(nullptr);
        sim_set_exec_hook(nullptr);
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                o.screen[r][c][0] = sim_char(r, c);
                o.screen[r][c][1] = sim_attr(r, c);
            }
        o.path_file = has_file("BIMODEM.PTH") ? file_bytes("BIMODEM.PTH") : "";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directory(folder);
        return o;
    }
};

// The clock of the main menu, row 17 from column 15: the time it shows may
// differ by the time a fault saved.
bool is_clock_cell(int row, int col) { return row == 16 && col >= 14 && col < 38; }

TEST_P(fault_matrix, ends_in_the_main_menu_with_whole_entries_and_no_stray_output) {
    const matrix_case& c = GetParam();
    outcome clean = run(*c.command, {no_fault, "", 0});
    ASSERT_EQ(clean.status, sim_stopped);
    ASSERT_EQ(clean.path_file.size(), 248u * c.command->entries_without_fault);

    outcome faulted = run(*c.command, c.what);
    EXPECT_EQ(faulted.status, sim_stopped) << "the menu must carry on";
    ASSERT_EQ(faulted.path_file.size() % 248, 0u) << "a partial entry in BIMODEM.PTH";
    for (size_t at = 0; at < faulted.path_file.size(); at += 248) {
        std::string kind = faulted.path_file.substr(at, 8);
        EXPECT_TRUE(kind == "D       " || kind == "U       ") << "entry " << at / 248 << ": " << kind;
    }
    int differing = 0;
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col)
            if (!is_clock_cell(r, col) && (faulted.screen[r][col][0] != clean.screen[r][col][0] ||
                                           faulted.screen[r][col][1] != clean.screen[r][col][1])) {
                if (++differing <= 5)
                    ADD_FAILURE() << "row " << r + 1 << " column " << col + 1 << ": '"
                                  << faulted.screen[r][col][0] << "' instead of '"
                                  << clean.screen[r][col][0] << "'";
            }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(commands, fault_matrix, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<matrix_case>& info) { return describe(info.param); });

}  // namespace
