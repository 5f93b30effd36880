// A small 8086 interpreter for running the first bytes of a program: the
// instructions the start-up's processor and memory checks need and nothing
// more, so that anything else (a 386 prefix, a 0Fh opcode, an immediate
// push, a memory operand other than a direct address) ends the run instead
// of being guessed at. DOS is there only as the program's memory block
// (its control block and its prefix) and int 21h functions 09h (print a
// "$"-ended text) and 4Ch (end with a code). Every byte written outside
// the block is counted.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// What one processor does with FLAGS: the bits it always reads as 1 and
// those it always reads as 0, whatever POPF wrote.
struct cpu_flags_rule {
    uint16_t always_one;
    uint16_t always_zero;
};

enum cpu_end {
    cpu_reached_stop,      // IP came to the stop address
    cpu_exited,            // int 21h function 4Ch
    cpu_unknown_opcode,    // an instruction outside the interpreter's set
    cpu_unknown_service,   // an int other than 21h 09h/4Ch
    cpu_text_unended,      // a 09h text without its "$" in the segment
    cpu_ran_too_long,      // more instructions than the run allows
};

struct cpu_run {
    cpu_end end = cpu_ran_too_long;
    uint16_t ip = 0;              // where the run ended
    std::vector<uint8_t> bytes;   // the instruction bytes there, for messages
    std::string printed;          // what the 09h calls printed, "$"s left off
    int dos_calls = 0;            // int 21h calls of any function
    int exit_code = -1;           // AL of the 4Ch call
    uint16_t flags = 0;           // FLAGS at the end, as PUSHF would read them
    uint16_t sp = 0, ss = 0;      // SS:SP at the end
    int writes_outside = 0;       // bytes written outside the program's block
    uint32_t first_write_outside = 0;  // the first one's linear address
};

// The memory block DOS gave the program: its prefix's segment, its size
// in paragraphs (in the memory control block at psp - 1) and the top of
// memory DOS wrote at offset 2 of the prefix.
struct dos_block {
    uint16_t psp;
    uint16_t paragraphs;
    uint16_t top_of_memory;
    // SP at entry: 0 for what DOS sets for a .COM (FFFEh, or the block's
    // last word when it is under 64 KB); DOSBox before 0.74 set FFFEh always.
    uint16_t entry_sp = 0;
    // SS at entry: 0 for the PSP's segment, as for a .COM; an .EXE's
    // header gives its own.
    uint16_t entry_ss = 0;
};

// Runs a .COM image, or an .EXE's load module whose header starts it at
// the PSP's segment and 100h, loaded at offset 100h of a 64 KB segment
// (CS = DS = ES = SS = 1000h, SP = FFFEh, the PSP zero but for int 20h at 0
// and the top of memory, A000h, at 2; a block up to there), starting at 100h
// with FLAGS as DOS gave them (held to the processor's rule), until IP is
// at stop, DOS ends the program, or something outside the set comes up.
cpu_run run_8086(const std::string& com_image, uint16_t stop, cpu_flags_rule rule,
                 uint16_t flags_at_entry, int max_instructions = 10000);
// The same in a block of the given size: CS = DS = ES = block.psp, SS:SP as
// the block says. An INT pushes FLAGS, CS and IP as the processor does (and
// DOS's IRET takes them off again).
cpu_run run_8086_in_block(const std::string& com_image, uint16_t stop, cpu_flags_rule rule,
                          uint16_t flags_at_entry, dos_block block, int max_instructions = 10000);

// One line describing how a run ended, for test messages.
std::string describe(const cpu_run& run);
