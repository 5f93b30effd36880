// The swapped exec: where the image goes (XMS, EMS, a file in TEMP, TMP or
// C:\, or nowhere), what the child gets, and each way back failing.
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/sim_fixture.h"

namespace {

// The reset's program: 1536 bytes stay, the 41472-byte image leaves.
const uint32_t stub_bytes = 1536, image_bytes = 41472;
// 38912 paragraphs of 16 bytes, 622592 in all. The child gets 621056 of them when just the stub
// stays, and 579584 when the image stays too.
const uint32_t above_dos = (0xA000 - 0x0800) * 16;  // 0800h to A000h
const uint32_t swapped_child = above_dos - stub_bytes;
const uint32_t unswapped_child = above_dos - stub_bytes - image_bytes;

// A DOS command tail: the first byte counts the six characters of "/c dir", and the closing
// carriage return is not counted.
const uint8_t tail[] = {6, '/', 'c', ' ', 'd', 'i', 'r', '\r'};

// A snapshot taken while the child runs. Once the program is back, swap blocks and files have been
// given up, so these values can't be had afterwards.
struct seen {
    int runs = 0;
    uint32_t free = 0;
    int xms = 0, ems = 0;
    std::vector<std::string> files;  // the folder's and C:\TEMP's and C:\TMP's, as DOS paths
};

class swap : public sim_fixture {
protected:
    seen child;
    std::function<void()> in_child;  // what the child does besides being seen

    // The hook plays the child. It takes the snapshot first, so what in_child then does to the
    // swapped image does not show in it; the test before that call is needed because calling an
    // empty std::function throws. The 42 is the child's exit code, which tests expect back from
    // dos_exec_swapped.
    void SetUp() override {
        sim_fixture::SetUp();
        sim_set_exec_hook([this](const std::string&, const std::string&) {
            ++child.runs;
            child.free = sim_free_memory();
            child.xms = sim_xms_blocks();
            child.ems = sim_ems_handles();
            child.files = swap_files();
            if (in_child) in_child();
            return 42;
        });
    }

    // Any regular file in the three places counts as a swap file, so a test that checks this list
    // must not put others there. The error_code form of the iterator makes a missing TEMP or TMP
    // count as empty instead of throwing. In TEMP, swap0000 is given as C:\TEMP\swap0000.
    std::vector<std::string> swap_files() const {
        std::vector<std::string> found;
        for (const char* dir : {"", "TEMP", "TMP"}) {
            std::string host = dir[0] ? host_file(dir) : folder;
            std::error_code none;
            for (const auto& e : std::filesystem::directory_iterator(host, none))
                if (e.is_regular_file())
                    found.push_back(std::string("C:\\") + (dir[0] ? std::string(dir) + "\\" : "") +
                                    e.path().filename().string());
        }
        return found;
    }
};

// 99 marks a program that went on after the exec. The tests in way_back expect 0, so it would give
// away code that ran on.
int exec_then_99(int, char**) {
    dos_exec_swapped("C:\\COMMAND.COM", tail);
    return 99;  // back in the program
}

int exec_status;
int exec_once(int, char**) {
    exec_status = dos_exec_swapped("C:\\COMMAND.COM", tail);
    return 0;
}

struct target_case {
    const char* name;
    bool xms;
    uint32_t xms_kb;
    bool ems;
    uint32_t ems_pages;
    const char* temp;  // TEMP's value, or null
    const char* tmp;
    long disk_bytes;   // -1: no limit
    uint32_t child_gets;
    int xms_blocks, ems_handles;
    // The swap file the child sees, or "": KVSW, the stub's PSP segment,
    // and the run's cookie in three hex digits as the extension.
    const char* file;
};

// The one swap file of the folder (host name), or "".
std::string swap_file_in(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("kvsw0800.", 0) == 0) return e.path().filename().string();
    return "";
}

const target_case target_cases[] = {
    {"xms_when_a_driver_answers", true, 15360, true, 945, nullptr, nullptr, -1, swapped_child, 1, 0, ""},
    {"ems_without_xms", false, 0, true, 945, nullptr, nullptr, -1, swapped_child, 0, 1, ""},
    {"ems_when_xms_is_short", true, 40, true, 945, nullptr, nullptr, -1, swapped_child, 0, 1, ""},
    {"file_in_the_current_directory", false, 0, false, 0, nullptr, nullptr, -1, swapped_child, 0, 0,
     "C:\\kvsw0800."},
    {"file_when_ems_is_short", false, 0, true, 2, nullptr, nullptr, -1, swapped_child, 0, 0, "C:\\kvsw0800."},
    {"file_in_temp", false, 0, false, 0, "C:\\TEMP", "C:\\TMP", -1, swapped_child, 0, 0, "C:\\TEMP\\kvsw0800."},
    {"file_in_tmp_without_temp", false, 0, false, 0, nullptr, "C:\\TMP\\", -1, swapped_child, 0, 0,
     "C:\\TMP\\kvsw0800."},
    {"unswapped_when_temp_names_no_directory", false, 0, false, 0, "C:\\NONE", nullptr, -1, unswapped_child, 0, 0,
     ""},
    {"unswapped_when_the_disk_is_full", false, 0, false, 0, nullptr, nullptr, 1000, unswapped_child, 0, 0, ""},
};

class swap_target : public swap, public ::testing::WithParamInterface<target_case> {};

TEST_P(swap_target, the_image_goes_where_it_can_and_comes_back_whole) {
    const target_case& c = GetParam();
    make_dir("TEMP");
    make_dir("TMP");
    sim_set_xms(c.xms, c.xms_kb);
    sim_set_ems(c.ems, c.ems_pages);
    if (c.temp) sim_set_env("TEMP", c.temp);
    if (c.tmp) sim_set_env("TMP", c.tmp);
    sim_disk_full_after(c.disk_bytes);

    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    EXPECT_EQ(exec_status, 42);
    EXPECT_EQ(child.runs, 1);
    EXPECT_EQ(child.free, c.child_gets);
    EXPECT_EQ(child.xms, c.xms_blocks);
    EXPECT_EQ(child.ems, c.ems_handles);
    if (*c.file) {
        ASSERT_EQ(child.files.size(), 1u);
        EXPECT_EQ(child.files[0].substr(0, strlen(c.file)), c.file);
        EXPECT_EQ(child.files[0].size(), strlen(c.file) + 3) << child.files[0];
        EXPECT_EQ(child.free, swapped_child);
    } else {
        EXPECT_TRUE(child.files.empty());
    }

    // Back: the image as it was, every block given back, no file left.
    EXPECT_TRUE(sim_program_image_intact());
    EXPECT_EQ(sim_program_segment(), 0x0800);
    EXPECT_EQ(sim_free_memory(), unswapped_child);
    EXPECT_EQ(sim_xms_blocks(), 0);
    EXPECT_EQ(sim_ems_handles(), 0);
    EXPECT_TRUE(swap_files().empty());
}

INSTANTIATE_TEST_SUITE_P(targets, swap_target, ::testing::ValuesIn(target_cases),
                         [](const ::testing::TestParamInfo<target_case>& i) { return std::string(i.param.name); });

TEST_F(swap, the_swap_file_holds_the_image_while_the_child_runs) {
    sim_set_xms(false, 0);
    sim_set_ems(false, 0);
    std::string bytes;
    in_child = [&] { bytes = file_bytes(swap_file_in(folder)); };
    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    ASSERT_EQ(bytes.size(), image_bytes);
    // The child was loaded over the image's place; the file kept it.
    sim_set_program_memory(stub_bytes, image_bytes);
    uint32_t image = 0x8000 + stub_bytes;
    EXPECT_EQ(bytes, std::string((const char*)sim_memory() + image, image_bytes));
}

TEST_F(swap, a_vector_into_the_image_keeps_it_in_memory) {
    // A handler of the program's, 100 bytes into the image.
    far_ptr into_image = {(uint16_t)(stub_bytes + 100), 0x0800};
    // An interrupt during the child would jump to offset 1636 of the program, into memory the
    // child had taken over. So the image has to stay, and the child gets the smaller space.
    dos_set_vector(0x0B, into_image);
    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    EXPECT_EQ(exec_status, 42);
    EXPECT_EQ(child.free, unswapped_child);
    EXPECT_EQ(child.xms, 0);
    EXPECT_TRUE(sim_program_image_intact());
}

far_ptr vector(uint8_t v) { return dos_get_vector(v); }
bool same(far_ptr a, far_ptr b) { return a.offset == b.offset && a.segment == b.segment; }
uint32_t linear(far_ptr p) { return ((uint32_t)p.segment << 4) + p.offset; }

int exec_unswapped_then_swapped(int, char**) {
    dos_exec("C:\\COMMAND.COM", tail);
    exec_status = dos_exec_swapped("C:\\COMMAND.COM", tail);
    return 0;
}

// DOS sets the terminate address (22h) to the caller's return point at every
// EXEC: after a run with the program in memory (T) it points into the image,
// and the next run must swap all the same.
TEST_F(swap, a_run_with_the_image_in_memory_leaves_the_next_run_swapping) {
    std::vector<uint32_t> frees;
    in_child = [&] { frees.push_back(sim_free_memory()); };
    EXPECT_EQ(sim_run(exec_unswapped_then_swapped, {"KELVOR"}), 0);
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_EQ(frees[0], unswapped_child);
    EXPECT_EQ(frees[1], swapped_child);
    EXPECT_EQ(exec_status, 42);
    EXPECT_TRUE(sim_program_image_intact());
}

// The child's PSP keeps the terminate address (the caller's return point)
// and the Ctrl-C and critical-error vectors at 0Ah, 0Eh and 12h; when it
// ends, DOS sets all three from there, whatever the child set.
TEST_F(swap, exec_keeps_the_three_vectors_in_the_childs_psp_and_sets_them_from_it) {
    const far_ptr break_before = {0x1234, 0x0070}, critical_before = {0x5678, 0x0070};
    dos_set_vector(0x23, break_before);
    dos_set_vector(0x24, critical_before);
    far_ptr terminate_in_child = {}, break_in_child = {}, critical_in_child = {};
    far_ptr psp_fields[3] = {};
    in_child = [&] {
        terminate_in_child = vector(0x22);
        break_in_child = vector(0x23);
        critical_in_child = vector(0x24);
        uint16_t psp = 0x0800 + stub_bytes / 16;  // the child's block: the image's place
        for (int i = 0; i < 3; ++i) {
            uint32_t at = ((uint32_t)psp << 4) + 0x0A + 4u * i;
            psp_fields[i] = {(uint16_t)(sim_memory()[at] | sim_memory()[at + 1] << 8),
                             (uint16_t)(sim_memory()[at + 2] | sim_memory()[at + 3] << 8)};
        }
        dos_set_vector(0x22, {0, 0});
        dos_set_vector(0x23, {1, 1});
        dos_set_vector(0x24, {2, 2});
    };
    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    // The return point is in the stub, below the image.
    EXPECT_EQ(terminate_in_child.segment, 0x0800);
    EXPECT_LT(terminate_in_child.offset, stub_bytes);
    EXPECT_TRUE(same(psp_fields[0], terminate_in_child));
    EXPECT_TRUE(same(psp_fields[1], break_in_child));
    EXPECT_TRUE(same(psp_fields[2], critical_in_child));
    EXPECT_TRUE(same(vector(0x22), terminate_in_child));
    EXPECT_TRUE(same(vector(0x23), break_in_child));
    EXPECT_TRUE(same(vector(0x24), critical_in_child));
    EXPECT_TRUE(same(vector(0x23), break_before));
    EXPECT_TRUE(same(vector(0x24), critical_before));
}

// An unswapped EXEC returns into the image.
TEST_F(swap, an_unswapped_exec_leaves_the_terminate_address_in_the_image) {
    EXPECT_EQ(sim_run([](int, char**) { return dos_exec("C:\\COMMAND.COM", tail); }, {"KELVOR"}), 42);
    uint32_t at = linear(vector(0x22)), image = 0x8000 + stub_bytes;
    EXPECT_GE(at, image);
    EXPECT_LT(at, image + image_bytes);
}

TEST_F(swap, a_resident_program_above_the_stub_moves_the_program_to_a_free_block) {
    in_child = [] { sim_leave_resident(4096); };
    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    EXPECT_EQ(exec_status, 42);
    // The stub's old place, the resident program, then the program.
    EXPECT_EQ(sim_program_segment(), 0x0800 + (stub_bytes + 4096) / 16);
    EXPECT_TRUE(sim_program_image_intact());
    EXPECT_EQ(sim_xms_blocks(), 0);
    // The largest free block is the one above it; the stub's old place is
    // free below the resident program.
    EXPECT_EQ(sim_free_memory(), unswapped_child - 4096 - stub_bytes);
}

struct way_back_case {
    const char* name;
    bool xms, ems;
    // The table is built outside the fixture, so the folder is handed in at the call.
    std::function<void(const std::string& folder)> child_does;  // in the child
    const char* line;
};

const char place_lost[] = "KELVOR could not come back: a resident program took its memory.";
const char image_lost[] = "KELVOR could not come back: its swapped-out image is lost.";

const way_back_case way_back_cases[] = {
    {"resident_program_leaves_no_block_large_enough", true, true,
     [](const std::string&) { sim_leave_resident(swapped_child - 20000); }, place_lost},
    {"xms_block_gone", true, true, [](const std::string&) { sim_lose_swap_blocks(); }, image_lost},
    {"ems_block_gone", false, true, [](const std::string&) { sim_lose_swap_blocks(); }, image_lost},
    {"swap_file_deleted", false, false,
     [](const std::string& f) { std::filesystem::remove(f + "/" + swap_file_in(f)); }, image_lost},
    // What the child did to the file: only the whole image, ending where
    // the image ends, with its sum, is loaded.
    {"swap_file_lengthened", false, false,
     [](const std::string& f) { std::ofstream(f + "/" + swap_file_in(f), std::ios::app) << "more"; }, image_lost},
    {"swap_file_written_over_with_70_kb_of_cc", false, false,
     [](const std::string& f) { std::ofstream(f + "/" + swap_file_in(f)) << std::string(70 * 1024, '\xCC'); },
     image_lost},
    {"swap_file_written_over_at_its_length", false, false,
     [](const std::string& f) { std::ofstream(f + "/" + swap_file_in(f)) << std::string(image_bytes, '\xCC'); },
     image_lost},
    {"xms_block_written_over", true, true, [](const std::string&) { sim_write_over_swap_blocks(0xCC); }, image_lost},
    {"ems_block_written_over", false, true, [](const std::string&) { sim_write_over_swap_blocks(0xCC); }, image_lost},
    {"swap_file_cut_short", false, false,
     [](const std::string& f) { std::filesystem::resize_file(f + "/" + swap_file_in(f), 1000); }, image_lost},
};

class way_back : public swap, public ::testing::WithParamInterface<way_back_case> {};

TEST_P(way_back, fails_with_one_line_and_status_0_and_runs_nothing_more) {
    const way_back_case& c = GetParam();
    sim_set_xms(c.xms, 15360);
    sim_set_ems(c.ems, 945);
    in_child = [this, &c] { c.child_does(folder); };
    // Neither the child's 42 nor the 99 comes out: the program ends inside dos_exec_swapped,
    // because the code that called it is not back in memory.
    EXPECT_EQ(sim_run(exec_then_99, {"KELVOR"}), 0);
    EXPECT_EQ(sim_row_text(0), std::string(c.line) + std::string(80 - strlen(c.line), ' '));
    EXPECT_EQ(sim_break_check(), 1);
    // A failure has to give the storage back too: the first case still has its swap block, and the
    // file cut short is still on the disk.
    EXPECT_EQ(sim_xms_blocks(), 0);
    EXPECT_EQ(sim_ems_handles(), 0);
    EXPECT_TRUE(swap_files().empty());
}

INSTANTIATE_TEST_SUITE_P(failures, way_back, ::testing::ValuesIn(way_back_cases),
                         [](const ::testing::TestParamInfo<way_back_case>& i) { return std::string(i.param.name); });

// At start KELVOR deletes the swap files whose owner no longer runs (a PC
// reset, a drive gone during a child) and nothing else; a file whose owner
// is swapped out now stays (a second KELVOR started from J's shell).
TEST_F(swap, stale_swap_files_go_and_a_running_owners_stays) {
    sim_set_xms(false, 0);
    sim_set_ems(false, 0);
    write_file("kvsw0800.123", "left by a reset");
    write_file("kvsw9000.abc", "left by another");
    write_file("kvswap.txt", "not ours");
    write_file("keep.dat", "not ours");
    std::vector<std::string> after_second_start;
    in_child = [&] {
        dos_remove_stale_swap_files();
        after_second_start = swap_files();
        std::sort(after_second_start.begin(), after_second_start.end());
    };
    EXPECT_EQ(sim_run(exec_once, {"KELVOR"}), 0);
    EXPECT_EQ(exec_status, 42);
    ASSERT_EQ(after_second_start.size(), 3u);
    EXPECT_EQ(after_second_start[0], "C:\\keep.dat");
    EXPECT_EQ(after_second_start[1].substr(0, 12), "C:\\kvsw0800.");
    EXPECT_NE(after_second_start[1], "C:\\kvsw0800.123");
    EXPECT_EQ(after_second_start[2], "C:\\kvswap.txt");
    EXPECT_TRUE(sim_program_image_intact());
}

}  // namespace
