/*
 * The program segment prefix: the 256 bytes DOS puts before every program
 * it loads, named once for the C++ code and the assembly (this header is
 * plain C preprocessor text above the C++ part). In both our formats the
 * code segment begins with it: a .COM has CS = DS = SS = the PSP, our .EXE
 * has CS = the PSP and its data in a segment of their own (com.ld, exe.ld).
 */
#ifndef PLATFORM_DOS_PSP_H
#define PLATFORM_DOS_PSP_H

#define PSP_END_OF_MEMORY 0x02   /* word: the segment after our block */
#define PSP_PARENT 0x16          /* word: the parent's PSP */
#define PSP_ENVIRONMENT 0x2C     /* word: the environment block's segment */
#define PSP_HANDLE_TABLE 0x34    /* far pointer to the handle table (in the PSP itself) */
#define PSP_FCB1 0x5C            /* the first unopened FCB, 16 bytes */
#define PSP_FCB2 0x6C            /* the second, 16 bytes (it runs into the tail) */
#define PSP_TAIL 0x80            /* the command tail: a count, the text, a CR */
#define PSP_BYTES 0x100
#define PSP_PARAGRAPHS 0x10

#ifdef __cplusplus
#include <stddef.h>
#include <stdint.h>

struct program_segment_prefix {
    uint8_t int20[2];
    uint16_t end_of_memory;
    uint8_t reserved_04[0x12];
    uint16_t parent;
    uint8_t handles[20];
    uint16_t environment;
    uint8_t reserved_2e[6];
    uint16_t handle_table_offset, handle_table_segment;
    uint8_t reserved_38[0x24];
    uint8_t fcb1[16];
    uint8_t fcb2[20];
    uint8_t tail[128];
};
static_assert(offsetof(program_segment_prefix, end_of_memory) == PSP_END_OF_MEMORY, "");
static_assert(offsetof(program_segment_prefix, parent) == PSP_PARENT, "");
static_assert(offsetof(program_segment_prefix, environment) == PSP_ENVIRONMENT, "");
static_assert(offsetof(program_segment_prefix, handle_table_offset) == PSP_HANDLE_TABLE, "");
static_assert(offsetof(program_segment_prefix, fcb1) == PSP_FCB1, "");
static_assert(offsetof(program_segment_prefix, fcb2) == PSP_FCB2, "");
static_assert(offsetof(program_segment_prefix, tail) == PSP_TAIL, "");
static_assert(sizeof(program_segment_prefix) == PSP_BYTES, "");
static_assert(PSP_BYTES == PSP_PARAGRAPHS * 16, "");

enum : uint16_t {
    psp_end_of_memory = PSP_END_OF_MEMORY,
    psp_parent = PSP_PARENT,
    psp_environment = PSP_ENVIRONMENT,
    psp_handle_table = PSP_HANDLE_TABLE,
    psp_fcb1 = PSP_FCB1,
    psp_fcb2 = PSP_FCB2,
    psp_tail = PSP_TAIL,
    psp_tail_bytes = PSP_BYTES - PSP_TAIL,
    psp_fcb_bytes = 16,
};
#endif

#endif
