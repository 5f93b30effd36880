// Residency services for a memory-resident program: going resident with
// DOS's keep-process service, a hot key seen by the keyboard interrupt, a
// pop-up started at a moment when DOS may be entered, on the program's own
// stack and DOS context, and removal. Two implementations chosen at link
// time: platform/dos (the real interrupts) and platform/sim (the same rules
// on the simulated PC).
#pragma once
#include <stdint.h>

#include "platform/pc.h"

// ---- Services the resident program calls ----------------------------------
// Pop-ups run on the first stack, background calls on the second; both are
// far addresses of stack tops in the program's data segment.
void tsr_set_stacks(far_ptr popup_stack_top, far_ptr background_stack_top);
// Takes over the interrupts, calls the cleanup hook with 0 and ends the process with
// DOS function 31h keeping `paragraphs` paragraphs from the program segment
// prefix on. Comes back only on failure, with a non-zero result.
uint16_t tsr_install(uint8_t hot_scan, uint8_t hot_shift, uint16_t options, uint16_t paragraphs);
// Turns the hot key off for good; the removal follows once the pop-up has
// returned, at the next safe moment at which every vector taken over is
// still ours. Asking again is harmless.
void tsr_request_removal(uint16_t id);

// ---- Hooks the resident program supplies ----------------------------------
// Handed over before tsr_install; the residency code calls them through
// these pointers only, never by name. cleanup gets 0 just before going
// resident, non-zero while being removed.
void tsr_set_hooks(void (*popup)(), uint16_t (*background_check)(), void (*background_run)(),
                   void (*cleanup)(uint16_t removing));

// ---- The program's own image ----------------------------------------------
struct program_image {
    uint16_t psp_segment;    // the program segment prefix
    uint16_t data_segment;   // the segment static data and the heap live in
    uint16_t static_end;     // offset in the data segment where static data end
};
program_image program_image_layout();
