// The interpreter itself: it follows jumps over data and stops on anything
// outside its 8086 set instead of guessing, so that the start-up check's
// run fails when such an instruction comes before the check's end.
#include <gtest/gtest.h>

#include <string>

#include "tests/startup/cpu_8086.h"

namespace {

struct image_case {
    const char* name;
    std::string image;  // loaded at 100h
    uint16_t stop;
    cpu_end end;
    uint16_t ip;  // where the run ends
};

const cpu_flags_rule a_386 = {0x0000, 0x8000};

const image_case image_cases[] = {
    {"short_jump_over_a_text", std::string("\xEB\x03ID$", 5), 0x105, cpu_reached_stop, 0x105},
    {"near_jump_over_a_text", std::string("\xE9\x03\x00ID$", 6), 0x106, cpu_reached_stop, 0x106},
    {"operand_size_prefix", std::string("\x66\x9C", 2), 0x110, cpu_unknown_opcode, 0x100},
    {"address_size_prefix", std::string("\x67\x89\xC1", 3), 0x110, cpu_unknown_opcode, 0x100},
    {"opcode_0Fh_push_fs", std::string("\x0F\xA0", 2), 0x110, cpu_unknown_opcode, 0x100},
    {"immediate_push_of_the_186", std::string("\x68\x00\x70", 3), 0x110, cpu_unknown_opcode, 0x100},
    {"memory_operand", std::string("\x9C\x8B\x07", 3), 0x110, cpu_unknown_opcode, 0x101},
    {"bios_interrupt", std::string("\xCD\x10", 2), 0x110, cpu_unknown_service, 0x100},
    {"other_dos_function", std::string("\xB4\x02\xCD\x21", 4), 0x110, cpu_unknown_service, 0x102},
    {"text_without_its_dollar", std::string("\xBA\x00\x00\xB4\x09\xCD\x21", 7), 0x110, cpu_text_unended, 0x105},
    {"endless_loop", std::string("\xEB\xFE", 2), 0x110, cpu_ran_too_long, 0x100},
};

class cpu_8086_images : public ::testing::TestWithParam<image_case> {};

TEST_P(cpu_8086_images, EndAsTheyShould) {
    const image_case& c = GetParam();
    cpu_run run = run_8086(c.image, c.stop, a_386, 0x0202);
    EXPECT_EQ(run.end, c.end) << describe(run);
    EXPECT_EQ(run.ip, c.ip) << describe(run);
}

INSTANTIATE_TEST_SUITE_P(Images, cpu_8086_images, ::testing::ValuesIn(image_cases),
                         [](const ::testing::TestParamInfo<image_case>& i) { return std::string(i.param.name); });

// The conditional jumps read the flags as the 8086 sets them: CMP AX, imm
// with AX below, equal and above the operand, as signed and unsigned.
struct compare_case {
    const char* name;
    uint16_t ax, operand;
    uint8_t jump;  // a Jcc opcode
    bool taken;
};

const compare_case compare_cases[] = {
    {"je_equal", 0xF000, 0xF000, 0x74, true},
    {"je_unequal", 0xE000, 0xF000, 0x74, false},
    {"jne_unequal", 0xE000, 0xF000, 0x75, true},
    {"jb_below", 0x0001, 0x0002, 0x72, true},
    {"jb_above", 0x0003, 0x0002, 0x72, false},
    {"jl_negative_below_positive", 0x8000, 0x0001, 0x7C, true},
    {"jg_positive_above_negative", 0x0001, 0x8000, 0x7F, true},
    {"ja_unsigned_above", 0x8000, 0x0001, 0x77, true},
    {"jbe_equal", 0x1234, 0x1234, 0x76, true},
};

class cpu_8086_compares : public ::testing::TestWithParam<compare_case> {};

// MOV AX, imm; CMP AX, imm; Jcc over an INT 20h: a jump taken comes to the
// stop at 10Ah, one not taken meets INT 20h, which ends the run.
TEST_P(cpu_8086_compares, JumpAsTheFlagsSay) {
    const compare_case& c = GetParam();
    std::string image = {'\xB8', (char)c.ax, (char)(c.ax >> 8), '\x3D', (char)c.operand, (char)(c.operand >> 8),
                         (char)c.jump, '\x02', '\xCD', '\x20'};
    cpu_run run = run_8086(image, 0x10A, a_386, 0x0202);
    EXPECT_EQ(run.end, c.taken ? cpu_reached_stop : cpu_unknown_service) << describe(run);
}

INSTANTIATE_TEST_SUITE_P(Compares, cpu_8086_compares, ::testing::ValuesIn(compare_cases),
                         [](const ::testing::TestParamInfo<compare_case>& i) { return std::string(i.param.name); });

// What the start-up's memory check reads and how: the top of memory at
// PSP:0002 through a segment prefix, the block's size from its memory
// control block (DEC, MOV ES), SUB and CMP of registers. Each image jumps
// over an INT 20h when its comparison holds.
struct block_case {
    const char* name;
    std::string image;
    dos_block block;
    bool taken;
};

const block_case block_cases[] = {
    // MOV AX,[ES:0002]; CMP AX,3000h; JE +2; INT 20h
    {"top_of_memory_from_the_prefix", std::string("\x26\xA1\x02\x00\x3D\x00\x30\x74\x02\xCD\x20", 11),
     {0x2000, 0x1000, 0x3000}, true},
    // MOV DX,DS; DEC DX; MOV ES,DX; MOV AX,[ES:0003]; CMP AX,0123h; JE +2; INT 20h
    {"block_size_from_its_control_block",
     std::string("\x8C\xDA\x4A\x8E\xC2\x26\xA1\x03\x00\x3D\x23\x01\x74\x02\xCD\x20", 16), {0x2000, 0x0123, 0x2123},
     true},
    // MOV BX,[0002]; MOV DX,CS; SUB BX,DX; CMP BX,0456h; JE +2; INT 20h
    {"paragraphs_up_to_the_top", std::string("\x8B\x1E\x02\x00\x8C\xCA\x29\xD3\x81\xFB\x56\x04\x74\x02\xCD\x20", 16),
     {0x2000, 0x0456, 0x2456}, true},
    // MOV AX,5; MOV CX,6; CMP AX,CX; JB +2; INT 20h
    {"cmp_registers_below", std::string("\xB8\x05\x00\xB9\x06\x00\x39\xC8\x72\x02\xCD\x20", 12),
     {0x2000, 0x1000, 0x3000}, true},
    // MOV AX,1; DEC AX; JZ +2; INT 20h
    {"dec_to_zero", std::string("\xB8\x01\x00\x48\x74\x02\xCD\x20", 8), {0x2000, 0x1000, 0x3000}, true},
    // PUSH CS; POP ES; MOV AX,ES; CMP AX,2000h; JE +2; INT 20h
    {"push_cs_pop_es", std::string("\x0E\x07\x8C\xC0\x3D\x00\x20\x74\x02\xCD\x20", 11), {0x2000, 0x1000, 0x3000},
     true},
};

class cpu_8086_block : public ::testing::TestWithParam<block_case> {};

TEST_P(cpu_8086_block, ReadsAsDosLeftIt) {
    const block_case& c = GetParam();
    cpu_run run = run_8086_in_block(c.image, (uint16_t)(0x100 + c.image.size()), a_386, 0x0202, c.block);
    EXPECT_EQ(run.end, c.taken ? cpu_reached_stop : cpu_unknown_service) << describe(run);
    EXPECT_EQ(run.writes_outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, cpu_8086_block, ::testing::ValuesIn(block_cases),
                         [](const ::testing::TestParamInfo<block_case>& i) { return std::string(i.param.name); });

// SP starts at the top of a block smaller than 64 KB; a push below the
// block's start (SP wrapped) is a write outside it and is counted.
TEST(cpu_8086_block_writes, PushesInsideCountNothingAndOutsideAreCounted) {
    dos_block small = {0x2000, 0x0020, 0x2020};  // 512 bytes
    // PUSH AX; POP AX
    cpu_run inside = run_8086_in_block(std::string("\x50\x58", 2), 0x102, a_386, 0x0202, small);
    EXPECT_EQ(inside.end, cpu_reached_stop) << describe(inside);
    EXPECT_EQ(inside.writes_outside, 0);
    // MOV SP,0; PUSH AX: the word at FFFEh of the segment, beyond the block
    cpu_run outside = run_8086_in_block(std::string("\xBC\x00\x00\x50", 4), 0x104, a_386, 0x0202, small);
    EXPECT_EQ(outside.end, cpu_reached_stop) << describe(outside);
    EXPECT_EQ(outside.writes_outside, 2);
    EXPECT_EQ(outside.first_write_outside, 0x2FFFEu);
}

}  // namespace
