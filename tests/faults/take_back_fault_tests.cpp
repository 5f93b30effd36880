// The take-back's rewrite of BIMODEM.PTH under every fault the fault
// matrix injects, and stopped at each of its DOS calls as a power cut
// would stop it. Afterwards BIMODEM.PTH is whole and holds the old entries
// or the new ones (between the two renames only KELVOR's backup holds
// them); a start of KELVOR then leaves BIMODEM.PTH so, old or new, with no
// backup or copy beside it; and a failure is never reported as success.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picking_files/path_rewrite.h"
#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tests/support/path_entries.h"
#include "tests/support/sim_fixture.h"

namespace {

// An older path file with the pick twice, an upload of the same name and
// other downloads; the take-back of the download B.ZIP.
const std::string old_file = download_entry("A.ZIP") + download_entry("B.ZIP") +
                             upload_entry("C:\\UP\\B.ZIP", "an upload") + download_entry("C.ZIP") +
                             download_entry("B.ZIP");
const std::string new_file = download_entry("A.ZIP") + upload_entry("C:\\UP\\B.ZIP", "an upload") +
                             download_entry("C.ZIP");

enum fault_kind {
    no_fault, open_fails, disk_full, disk_full_at_close, read_fails, read_only_folder, memory_short,
    path_file_read_only, path_file_directory, path_file_damaged,
};

struct fault {
    fault_kind kind;
    std::string file;
    long amount;
};

std::string describe(const fault& f) {
    static const char* const kinds[] = {"no_fault", "open_fails", "disk_full", "disk_full_at_close",
                                        "read_fails", "read_only_folder", "memory_short",
                                        "path_file_read_only", "path_file_directory", "path_file_damaged"};
    std::string s = kinds[f.kind];
    for (char c : f.file) s += isalnum((unsigned char)c) ? c : '_';
    if (f.kind == disk_full || f.kind == disk_full_at_close || f.kind == read_fails || f.kind == memory_short)
        s += "_" + std::to_string(f.amount);
    return s;
}

std::vector<fault> all_faults() {
    std::vector<fault> faults = {{no_fault, "", 0}};
    for (const char* f : {"bimodem.pth", "kelvor.new", "kelvor.bak"}) faults.push_back({open_fails, f, 0});
    for (long bytes : {0L, 100L, 260L, 500L, 744L}) {
        faults.push_back({disk_full, "", bytes});
        faults.push_back({disk_full_at_close, "", bytes});
    }
    for (long bytes : {0L, 5L, 30L, 300L, 1000L}) faults.push_back({read_fails, "", bytes});
    faults.push_back({read_only_folder, "", 0});
    for (long n : {0L, 1L, 2L, 4L}) faults.push_back({memory_short, "", n});
    for (fault_kind k : {path_file_read_only, path_file_directory, path_file_damaged}) faults.push_back({k, "", 0});
    return faults;
}

std::function<void()> program_body;
int body_entry(int, char**) {
    program_body();
    return 0;
}

class take_back_faults : public sim_fixture {
protected:
    std::string before;  // BIMODEM.PTH as the take-back finds it

    void lay_out() {
        write_file("BIMODEM.PTH", old_file);
        before = old_file;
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
        case read_only_folder:
            sim_set_file_attributes("BIMODEM.PTH", dos_attr_read_only);
            sim_fail_open("kelvor.new");
            sim_fail_open("kelvor.bak");
            break;
        case memory_short: sim_fail_alloc_after((int)f.amount); break;
        case path_file_read_only: sim_set_file_attributes("BIMODEM.PTH", dos_attr_read_only); break;
        case path_file_directory:
            std::filesystem::remove(host_file("BIMODEM.PTH"));
            std::filesystem::create_directory(folder + "/BIMODEM.PTH");
            before = "<directory>";
            break;
        case path_file_damaged:
            before = old_file.substr(0, 300);
            write_file("BIMODEM.PTH", before);
            break;
        }
    }

    std::string path_file() const {
        if (std::filesystem::is_directory(host_file("BIMODEM.PTH"))) return "<directory>";
        return read_file("BIMODEM.PTH");
    }

    int take_back(save_outcome* outcome, int* removed) {
        program_body = [=] { *outcome = take_back_entries('D', "B.ZIP", removed); };
        int status = sim_run(body_entry, {"test"});
        program_body = nullptr;
        return status;
    }

    // KELVOR started (its usage screen: no arguments), with every fault gone.
    void start_kelvor() {
        sim_reset_faults();
        EXPECT_EQ(sim_run(kelvor_main, {"KELVOR"}), 0);
    }

    void sim_reset_faults() {
        sim_disk_full_after(-1);
        sim_fail_read_after(-1);
        sim_fail_alloc_after(-1);
        sim_stop_at_file_call(-1);
    }
};

class take_back_under_fault : public take_back_faults, public ::testing::WithParamInterface<fault> {};

TEST_P(take_back_under_fault, leaves_the_old_file_or_the_new_one_and_never_fails_silently) {
    lay_out();
    apply(GetParam());
    save_outcome outcome = saved;
    int removed = -1;
    ASSERT_EQ(take_back(&outcome, &removed), 0);
    std::string after = path_file();
    if (outcome == saved) {
        EXPECT_EQ(after, new_file);
        EXPECT_EQ(removed, 2);
    } else {
        EXPECT_EQ(after, before) << "a take-back that failed changed BIMODEM.PTH";
        EXPECT_EQ(removed, 0);
    }
    if (GetParam().kind == no_fault) EXPECT_EQ(outcome, saved);
    EXPECT_FALSE(has_file("kelvor.new")) << "the copy stays behind";
    start_kelvor();
    EXPECT_EQ(path_file(), after) << "a start of KELVOR changed BIMODEM.PTH";
    EXPECT_FALSE(has_file("kelvor.bak"));
    EXPECT_FALSE(has_file("kelvor.new"));
}

INSTANTIATE_TEST_SUITE_P(faults, take_back_under_fault, ::testing::ValuesIn(all_faults()),
                         [](const ::testing::TestParamInfo<fault>& info) { return describe(info.param); });

// A power cut at each DOS call of the rewrite in turn, until the rewrite
// runs to its end.
TEST_F(take_back_faults, a_power_cut_at_any_dos_call_loses_nothing) {
    int calls = 0;
    for (;; ++calls) {
        ASSERT_LT(calls, 200) << "the rewrite never ran to its end";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        sim_reset_faults();
        lay_out();
        sim_set_file_attributes("BIMODEM.PTH", dos_attr_hidden | dos_attr_archive);
        sim_stop_at_file_call(calls);
        save_outcome outcome = saved;
        int removed = 0;
        int status = take_back(&outcome, &removed);
        bool cut = status == sim_stopped;
        if (!cut) ASSERT_EQ(status, 0);

        std::string after = has_file("BIMODEM.PTH") ? path_file() : "<missing>";
        if (after == "<missing>") {
            // Between the renames: the backup holds the old entries whole.
            EXPECT_EQ(read_file("kelvor.bak"), old_file) << "cut at call " << calls;
        } else {
            EXPECT_TRUE(after == old_file || after == new_file) << "cut at call " << calls << ": "
                                                                << after.size() << " bytes";
        }
        start_kelvor();
        std::string recovered = path_file();
        EXPECT_TRUE(recovered == old_file || recovered == new_file) << "cut at call " << calls;
        if (after != "<missing>") EXPECT_EQ(recovered, after) << "cut at call " << calls;
        EXPECT_FALSE(has_file("kelvor.bak")) << "cut at call " << calls;
        EXPECT_FALSE(has_file("kelvor.new")) << "cut at call " << calls;
        int attributes = dos_get_attributes("BIMODEM.PTH");
        EXPECT_GE(attributes, 0);
        EXPECT_EQ(attributes & dos_attr_hidden, dos_attr_hidden) << "cut at call " << calls;
        if (!cut) {
            EXPECT_EQ(outcome, saved);
            EXPECT_EQ(recovered, new_file);
            break;
        }
    }
    // The rewrite makes more calls than a few: the loop did cut inside it.
    EXPECT_GT(calls, 10);
}

}  // namespace
