// The fault matrix: each menu command that touches a file, run from the
// main menu, and ORBLAX's tag, run from its pop-up over a foreground
// program, with one file operation failing (an open, a read, the disk
// filling part-way as DOS shows it and as DOSBox on a host folder does, a
// read-only folder, memory for a file buffer, BIMODEM.PTH read-only, a
// directory, or not whole entries). Every run must end where the
// fault-free run ends (KELVOR's main menu, the foreground program) with the
// screen that run leaves; BIMODEM.PTH keeps its bytes from before the
// command byte for byte, followed by whole 248-byte entries only; and a
// pick that did not land is never silent: the user was told.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/resident/sim_resident.h"
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tagger/orblax.h"
#include "tests/support/key_script.h"
#include "tests/support/path_entries.h"
#include "tests/support/screen_model.h"
#include "tests/support/sim_fixture.h"

namespace {

enum program { kelvor, orblax };

// A cell range of one row (0-based) that may differ from the fault-free
// run: what the files gave, shown by the command.
struct cells {
    int row, first_col, end_col;
};

struct scenario {
    const char* name;
    program started;                       // KELVOR's menu, or ORBLAX's pop-up
    std::vector<uint16_t> keys;            // from the main menu back to it, or the pop-up's
    std::vector<std::string> files;        // every file the command opens
    int entries_without_fault;             // BIMODEM.PTH entries afterwards
    std::vector<cells> shows_file_data;
    // Where ORBLAX's not-saved mark may stand in place of a confirmation.
    std::vector<cells> shows_not_saved_mark;
    bool empties_path_file;                // D: emptied, or left as it was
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
    {"delete", kelvor, text("d"), {"bimodem.pth"}, 0, {}, {}, true},
    {"get_pick_two_tags", kelvor,
     join({text("g"), text("LIST.TXT"), {key_enter, key_space, key_space, key_escape}}),
     {"LIST.TXT", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 3, {}, {}, false},
    {"put_pick_one_tag", kelvor,
     join({text("p"), {key_enter, key_space}, text("first upload"), {key_enter, key_escape}}),
     {"bimodem.cfg", "kelvor.dir", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 2, {}, {}, false},
    {"put_pick_typed_directory", kelvor,
     join({text("p"), text("C:\\UP"), {key_enter}, text("*.TXT"), {key_enter, key_down, key_space},
           text("second"), {key_enter, key_escape}}),
     {"bimodem.cfg", "kelvor.dir", "kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 2, {}, {}, false},
    {"tagger_and_view", kelvor, text("tv"), {}, 1, {}, {}, false},
    // K puts the whole screen back, confirmations included.
    {"orblax_two_tags_and_keep", orblax, {key_down, key_space, key_space, key_upper_k},
     {"kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 3, {}, {}, false},
    // ESC puts back only the help bar's row: the confirmation stays on the
    // tagged row, showing the name the files gave, or the mark that says
    // the pick was not saved.
    {"orblax_tag_and_unhook", orblax, {key_down, key_space, key_escape},
     {"kelvor0.lst", "kelvor1.pth", "bimodem.pth"}, 2, {{1, 0, 12}}, {{1, 0, 19}}, false},
};

// The foreground program's screen that ORBLAX pops up over.
const char* const listing[] = {
    "FILE AREA 3",
    "readme.txt   1024  12-01-89  Read me first",
    "file.zip    98304  11-15-89  A file",
};

// The interrupted program: reads keys through the BIOS until q.
int foreground_program(int, char**) {
    while ((bios_key_read() & 0xFF) != 'q') {
    }
    return 0;
}

enum fault_kind {
    no_fault, open_fails, disk_full, disk_full_at_close, read_fails, read_only_folder, memory_short,
    path_file_read_only, path_file_directory, path_file_damaged,
};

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
    static const char* const kinds[] = {"no_fault", "open_fails", "disk_full", "disk_full_at_close",
                                        "read_fails", "read_only_folder", "memory_short",
                                        "path_file_read_only", "path_file_directory",
                                        "path_file_damaged"};
    std::string s = std::string(c.command->name) + "_" + kinds[c.what.kind];
    switch (c.what.kind) {
    case open_fails:
        for (char ch : c.what.file) s += isalnum((unsigned char)ch) ? ch : '_';
        break;
    case disk_full:
    case disk_full_at_close:
    case read_fails:
    case memory_short: s += "_" + std::to_string(c.what.amount); break;
    default: break;
    }
    return s;
}

std::vector<matrix_case> all_cases() {
    std::vector<matrix_case> cases;
    for (const scenario& s : scenarios) {
        cases.push_back({&s, {no_fault, "", 0}});
        for (const std::string& f : s.files) cases.push_back({&s, {open_fails, f, 0}});
        for (long bytes : {0L, 100L, 260L, 500L}) {
            cases.push_back({&s, {disk_full, "", bytes}});
            cases.push_back({&s, {disk_full_at_close, "", bytes}});
        }
        for (long bytes : {0L, 5L, 30L, 300L}) cases.push_back({&s, {read_fails, "", bytes}});
        cases.push_back({&s, {read_only_folder, "", 0}});
        for (long n : {0L, 1L, 2L, 4L}) cases.push_back({&s, {memory_short, "", n}});
        for (fault_kind k : {path_file_read_only, path_file_directory, path_file_damaged})
            cases.push_back({&s, {k, "", 0}});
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
        write_file("BIMODEM.CFG", cfg);
        write_file("BIMODEM.PTH", download_entry("OLD.ZIP"));
        write_file("LIST.TXT", "readme.txt   1024 Read me first\r\nfile.zip 123 a file\r\nlast.arc\r\n");
        std::filesystem::create_directory(folder + "/UP");
        write_file("UP/A.TXT", "a");
        write_file("UP/B.TXT", "b");
        // ORBLAX where the command interpreter finds it (T).
        std::filesystem::create_directory(folder + "/BIN");
        write_file("BIN/ORBLAX.EXE", "");
        sim_set_env("PATH", "C:\\BIN");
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
        case disk_full_at_close:
            sim_set_disk_full_style(sim_full_fails_at_close);
            sim_disk_full_after(f.amount);
            break;
        case read_fails: sim_fail_read_after(f.amount); break;
        case read_only_folder: make_folder_read_only(); break;
        case memory_short: sim_fail_alloc_after((int)f.amount); break;
        case path_file_read_only: sim_set_file_attributes("BIMODEM.PTH", 0x01); break;
        case path_file_directory:
            std::filesystem::remove(host_file("BIMODEM.PTH"));
            std::filesystem::create_directory(folder + "/BIMODEM.PTH");
            break;
        case path_file_damaged:
            // One entry and 52 bytes of another: 300 bytes.
            write_file("BIMODEM.PTH", download_entry("OLD.ZIP") + download_entry("CUT.ZIP").substr(0, 52));
            break;
        }
    }

    // BIMODEM.PTH's bytes, "<directory>" or "<missing>".
    std::string path_file_state() const {
        if (std::filesystem::is_directory(host_file("BIMODEM.PTH"))) return "<directory>";
        return read_file("BIMODEM.PTH");
    }

    // Whether what the user sees now says that something was not saved:
    // KELVOR's message on row 25, ORBLAX's mark on a row.
    static bool tells_not_saved() {
        if (sim_row_text(24).find("not saved") != std::string::npos) return true;
        // A listing that could not be read shows blank rows, which have no name.
        if (sim_row_text(24).find("No file name on this row") != std::string::npos) return true;
        for (int r = 0; r < 24; ++r)
            if (sim_row_text(r).find("NOT SAVED!") != std::string::npos) return true;
        return false;
    }

    struct outcome {
        int status;
        screen_model screen;
        int cursor_row, cursor_col;
        std::string path_file_before, path_file;
        bool told;   // a not-saved message or mark was shown
        int beeps;
    };

    // KELVOR from its main menu: the command's keys, then one more pass of
    // the menu loop with no key, which ends the run there.
    //
    // ORBLAX: loaded resident, then a foreground program showing a listing;
    // the hot key and a timer tick bring up the pop-up, whose key waits
    // take the keys; the foreground program's next wait ends the run.
    outcome run(const scenario& s, const fault& f) {
        sim_reset();
        sim_resident_reset();
        sim_set_folder(folder);
        sim_set_env("COMSPEC", "C:\\COMMAND.COM");
        sim_set_exec_hook([](const std::string&, const std::string&) { return 0; });
        lay_out_folder();

        // The fault strikes once the menu (or the foreground program) is
        // up: the command meets it.
        outcome o;
        o.told = false;
        key_script script;
        script.then([&] {
            apply(f);
            o.path_file_before = path_file_state();
        });
        auto look = [&o] { o.told = o.told || tells_not_saved(); };
        if (s.started == orblax) {
            script.at_wait([] {
                for (uint8_t scan : {scan_left_shift, scan_alt, scan_b}) sim_key_scan(scan);
                for (uint8_t scan : {scan_b, scan_alt, scan_left_shift}) sim_key_scan(scan | scan_release);
            });
            // The pop-up runs within the tick and waits for the keys after it.
            script.at_wait([] { sim_timer_tick(); });
        }
        for (uint16_t k : s.keys) script.then(look).key(k);
        script.then(look);
        // A message that waits for its key (D's) gets one; elsewhere the
        // wait goes by with nothing.
        script.at_wait([] {
            if (sim_row_text(24).find("not saved") != std::string::npos) sim_push_key(key_space);
        });
        play_script(script);
        if (s.started == kelvor) {
            o.status = sim_run(kelvor_main, {"KELVOR", "2", "9600"});
        } else {
            int loaded = sim_run(orblax_main, {"ORBLAX"});
            EXPECT_EQ(loaded, 0) << "ORBLAX did not stay resident";
            for (int r = 0; r < 25; ++r)
                for (int c = 0; c < 80; ++c) {
                    const char* line = r < (int)(sizeof listing / sizeof *listing) ? listing[r] : "";
                    char ch = c < (int)strlen(line) ? line[c] : ' ';
                    sim_set_cell(r, c, (uint8_t)ch, 0x07);
                }
            bios_video_set_cursor(0, 12, 34);
            o.status = sim_run(foreground_program, {"FOREGROUND"});
        }
        stop_script();
        sim_set_exec_hook(nullptr);
        o.screen = screen_model::of_sim();
        sim_cursor(&o.cursor_row, &o.cursor_col);
        o.path_file = path_file_state();
        o.beeps = sim_beeps();
        std::error_code ignored;
        std::filesystem::permissions(host_file("BIMODEM.PTH"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directory(folder);
        return o;
    }
};

// The clock of the main menu, row 17 from column 15: the time it shows may
// differ by the time a fault saved.
bool is_clock_cell(const scenario& s, int row, int col) {
    return s.started == kelvor && row == 16 && col >= 14 && col < 38;
}

bool in(const std::vector<cells>& ranges, int row, int col) {
    for (const cells& c : ranges)
        if (row == c.row && col >= c.first_col && col < c.end_col) return true;
    return false;
}

int whole_entries_after(const std::string& before, const std::string& after) {
    return (int)((after.size() - before.size()) / 248);
}

// After the command the path file is what it was, followed by whole
// entries (D: emptied, or what it was). Returns how many entries the
// command added (-1 for an emptied file).
int check_path_file(const scenario& s, const std::string& before, const std::string& after) {
    if (before == "<directory>" || before == "<missing>") {
        EXPECT_TRUE(after == before || (before == "<missing>" && after.size() % 248 == 0 && after[0] != '<'))
            << "BIMODEM.PTH was " << before << " and is " << after.substr(0, 20);
        return before == after ? 0 : (int)(after.size() / 248);
    }
    if (s.empties_path_file) {
        EXPECT_TRUE(after.empty() || after == before) << "D left " << after.size() << " bytes";
        return after.empty() ? -1 : 0;
    }
    EXPECT_EQ(after.substr(0, before.size()), before) << "the bytes from before the command changed";
    if (after.size() < before.size() || after.substr(0, before.size()) != before) return 0;
    if (before.size() % 248 != 0) {
        EXPECT_EQ(after.size(), before.size()) << "appended to a path file that is not whole entries";
        return 0;
    }
    EXPECT_EQ((after.size() - before.size()) % 248, 0u) << "a partial entry in BIMODEM.PTH";
    for (size_t at = before.size(); at + 248 <= after.size(); at += 248) {
        std::string kind = after.substr(at, 8);
        EXPECT_TRUE(kind == "D       " || kind == "U       ") << "entry " << at / 248 << ": " << kind;
    }
    return whole_entries_after(before, after);
}

TEST_P(fault_matrix, ends_in_the_main_menu_with_whole_entries_and_no_stray_output) {
    const matrix_case& c = GetParam();
    outcome clean = run(*c.command, {no_fault, "", 0});
    ASSERT_EQ(clean.status, sim_stopped);
    ASSERT_EQ(clean.path_file.size(), 248u * c.command->entries_without_fault);

    EXPECT_FALSE(clean.told);
    int clean_added = check_path_file(*c.command, clean.path_file_before, clean.path_file);

    outcome faulted = run(*c.command, c.what);
    EXPECT_EQ(faulted.status, sim_stopped) << "the menu must carry on";
    int added = check_path_file(*c.command, faulted.path_file_before, faulted.path_file);
    bool lost = added < clean_added || (clean_added < 0 && added >= 0);
    if (lost) {
        EXPECT_TRUE(faulted.told) << "a pick or a D that did not land, and the user was not told";
    }
    if (lost && c.command->started == orblax) {
        EXPECT_GT(faulted.beeps, 0) << "ORBLAX's mark comes with a beep";
    }
    const std::vector<cells> none;
    const std::vector<cells>& mark = faulted.told ? c.command->shows_not_saved_mark : none;
    // After a Put-Pick tag that was not saved no description is asked
    // for, so the keys typed for it reach the list view, and the colours in
    // force when the view is left (those of the blanks it leaves) may be
    // another's. Every character must still be the fault-free run's.
    auto blank_in_both = [&](int r, int col) {
        return faulted.told && faulted.screen.ch[r][col] == ' ' && clean.screen.ch[r][col] == ' ';
    };
    int differing = 0;
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col)
            if (!is_clock_cell(*c.command, r, col) && !in(c.command->shows_file_data, r, col) &&
                !in(mark, r, col) && !blank_in_both(r, col) &&
                (faulted.screen.ch[r][col] != clean.screen.ch[r][col] ||
                 faulted.screen.attr[r][col] != clean.screen.attr[r][col])) {
                if (++differing <= 5)
                    ADD_FAILURE() << "row " << r + 1 << " column " << col + 1 << ": '"
                                  << faulted.screen.ch[r][col] << "' instead of '"
                                  << clean.screen.ch[r][col] << "'";
            }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(faulted.cursor_row, clean.cursor_row);
    EXPECT_EQ(faulted.cursor_col, clean.cursor_col);
}

INSTANTIATE_TEST_SUITE_P(commands, fault_matrix, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<matrix_case>& info) { return describe(info.param); });

}  // namespace
