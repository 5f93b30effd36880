// crt0's own checks, run from each .EXE's entry by an 8086 interpreter.
// The processor check, with FLAGS bits 12-15 held as each processor does:
// before a 386 the program prints its refusal and ends with code 1; on a
// 386 it comes to cpu_check_end without a DOS call. Any instruction beyond the
// 8086's on the way (a 386 prefix slipped in before the check) ends the
// run and fails the case.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/startup/cpu_8086.h"
#include "tests/startup/dos_image.h"

namespace {

struct processor {
    const char* name;
    cpu_flags_rule flags;
    bool runs_the_program;
};

const processor processors[] = {
    {"i8086", {0xF000, 0x0000}, false},   // 8086/8088 (and 80186): bits 12-15 read 1
    {"i80286", {0x0000, 0xF000}, false},  // 286 in real mode: bits 12-15 read 0
    {"i80386", {0x0000, 0x8000}, true},   // 386: IOPL and NT as POPF wrote them, bit 15 reads 0
};

void PrintTo(const processor& p, std::ostream* os) { *os << p.name; }

// FLAGS as DOS may hand them over: interrupts off, on, and on with IOPL 3
// and NT already set (what a 386 keeps from an earlier program).
const uint16_t entry_flags[] = {0x0002, 0x0202, 0x7202};

// IF, DF, TF, IOPL and NT: what the check must give back as it found them.
const uint16_t control_flags = 0x7700;

using check_case = std::tuple<const char*, processor, uint16_t>;

class crt0_check : public ::testing::TestWithParam<check_case> {};

TEST_P(crt0_check, RefusesBeforeA386AndRunsOnOne) {
    const std::string name = std::get<0>(GetParam());
    const processor& cpu = std::get<1>(GetParam());
    const uint16_t flags = std::get<2>(GetParam());
    std::string file = file_bytes(exe_path(name));
    ASSERT_FALSE(file.empty()) << exe_path(name);
    // The header starts the load module as a .COM starts: CS is the PSP
    // (FFF0h paragraphs from the load segment, which follows the PSP) and
    // IP 100h, so the module runs at offset 100h of the PSP's segment.
    mz_header header = mz_header_of(file);
    ASSERT_TRUE(header.valid);
    ASSERT_EQ(header.cs, 0xFFF0);
    ASSERT_EQ(header.ip, 0x100);
    std::string image = load_module_of(file);
    std::map<std::string, unsigned long> sym = symbols_of(elf_path(name));
    ASSERT_EQ(sym.count("cpu_check_end"), 1u) << elf_path(name);
    ASSERT_GT(sym["cpu_check_end"], 0x100u);

    cpu_run run = run_8086(image, (uint16_t)sym["cpu_check_end"], cpu.flags, flags);
    SCOPED_TRACE(describe(run));
    if (cpu.runs_the_program) {
        EXPECT_EQ(run.end, cpu_reached_stop);
        EXPECT_EQ(run.dos_calls, 0);
        EXPECT_EQ(run.printed, "");
        EXPECT_EQ(run.flags & control_flags, flags & control_flags);
    } else {
        EXPECT_EQ(run.end, cpu_exited);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.dos_calls, 2);
        EXPECT_EQ(run.printed, name + " needs an 80386 or later processor.\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, crt0_check,
                         ::testing::Combine(::testing::Values("KELVOR", "ORBLAX"),
                                            ::testing::ValuesIn(processors), ::testing::ValuesIn(entry_flags)),
                         [](const ::testing::TestParamInfo<check_case>& info) {
                             char flags[8];
                             snprintf(flags, sizeof flags, "%04X", std::get<2>(info.param));
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name +
                                    "_flags" + flags;
                         });

// crt0's memory check, run the same way on a 386 in a block too small or
// just big enough. DOS refuses to load an .EXE into less than its header's
// minimum allocation, which must reach the end of the stack; the check
// holds should a loader not. The block is measured by its memory control
// block and by the top of memory at PSP:0002, so each falls short in turn.
// Too small: the program's one line, exit code 255, and not a byte written
// outside the block (the header's stack lies beyond it: the line is printed
// on a stack in the PSP). Big enough: the processor check's end is reached
// with no DOS call and the header's stack, inside the block.
struct block_case {
    const char* name;
    int block_less;   // paragraphs of the block, less what the program needs
    int top_less;     // paragraphs up to the top of memory, the same
    bool runs;
};

const block_case block_cases[] = {
    {"exactly_enough", 0, 0, true},
    {"one_paragraph_over", 1, 1, true},
    {"block_one_paragraph_short", -1, 0, false},
    {"top_of_memory_one_paragraph_short", 0, -1, false},
    {"both_one_paragraph_short", -1, -1, false},
    {"all_the_rest_of_memory", 0x2000, 0x2000, true},
    {"half_of_what_it_needs", -0x300, -0x300, false},
};

void PrintTo(const block_case& c, std::ostream* os) { *os << c.name; }

using memory_case = std::tuple<const char*, block_case>;

class crt0_memory : public ::testing::TestWithParam<memory_case> {};

TEST_P(crt0_memory, EndsWithItsLineOrRunsAndWritesOnlyItsBlock) {
    const std::string name = std::get<0>(GetParam());
    const block_case& c = std::get<1>(GetParam());
    std::string file = file_bytes(exe_path(name));
    ASSERT_FALSE(file.empty()) << exe_path(name);
    mz_header header = mz_header_of(file);
    ASSERT_TRUE(header.valid);
    std::string image = load_module_of(file);
    std::map<std::string, unsigned long> sym = symbols_of(elf_path(name));
    ASSERT_EQ(sym.count("__program_paragraphs"), 1u) << elf_path(name);
    ASSERT_EQ(sym.count("cpu_check_end"), 1u) << elf_path(name);
    long need = (long)sym["__program_paragraphs"];
    // What DOS gives at least: the PSP, the load module and the minimum
    // allocation, read from the header's own bytes: the need, or the
    // first count above it with no byte TYPE acts on (exe.ld).
    long load_paragraphs = (long)((image.size() + 15) / 16);
    long least = need - 0x10 - load_paragraphs;
    auto harmful = [](long b) { return (b >= 7 && b <= 10) || b == 13 || b == 26 || b == 27; };
    while (harmful(least & 0xFF) || harmful(least >> 8)) ++least;
    EXPECT_EQ(header.min_paragraphs, least) << "the header asks DOS for other than the need";

    const uint16_t psp = 0x2000;
    long block = need + c.block_less, top = need + c.top_less;
    dos_block given = {psp, (uint16_t)block, (uint16_t)(psp + top), header.sp,
                       (uint16_t)(psp + 0x10 + header.ss)};
    cpu_run run = run_8086_in_block(image, (uint16_t)sym["cpu_check_end"], {0x0000, 0x8000}, 0x0202, given);
    SCOPED_TRACE(describe(run));
    EXPECT_EQ(run.writes_outside, 0) << "first at " << std::hex << run.first_write_outside;
    if (c.runs) {
        EXPECT_EQ(run.end, cpu_reached_stop);
        EXPECT_EQ(run.dos_calls, 0);
        EXPECT_EQ(run.printed, "");
        EXPECT_EQ(run.ss, given.entry_ss);
        EXPECT_EQ(run.sp, header.sp);
    } else {
        EXPECT_EQ(run.end, cpu_exited);
        EXPECT_EQ(run.exit_code, 255);
        EXPECT_EQ(run.dos_calls, 2);
        EXPECT_EQ(run.printed, "Not enough memory\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, crt0_memory,
                         ::testing::Combine(::testing::Values("KELVOR", "ORBLAX"), ::testing::ValuesIn(block_cases)),
                         [](const ::testing::TestParamInfo<memory_case>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
