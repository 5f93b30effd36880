// A small 8086 interpreter for running the first bytes of a program: the
// instructions a processor check needs and nothing more, so that anything
// else (a 386 prefix, a 0Fh opcode, an immediate push, a memory operand)
// ends the run instead of being guessed at. DOS is there only as int 21h
// functions 09h (print a "$"-ended text) and 4Ch (end with a code).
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
};

// Runs a .COM image, or an .EXE's load module whose header starts it at
// the PSP's segment and 100h, loaded at offset 100h of a 64 KB segment
// (CS = DS = ES = SS, SP = FFFEh, the PSP zero but for int 20h at 0; the
// check uses SS only to push and pop), starting at 100h
// with FLAGS as DOS gave them (held to the processor's rule), until IP is
// at stop, DOS ends the program, or something outside the set comes up.
cpu_run run_8086(const std::string& com_image, uint16_t stop, cpu_flags_rule rule,
                 uint16_t flags_at_entry, int max_instructions = 10000);

// One line describing how a run ended, for test messages.
std::string describe(const cpu_run& run);
