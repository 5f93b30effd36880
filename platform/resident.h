// Residency services for a memory-resident program: going resident with
// DOS's keep-process service, a hot key seen by the keyboard interrupt, a
// pop-up started at a moment when DOS may be entered, on the program's own
// stack and DOS context, and removal. Two implementations chosen at link
// time: platform/dos (the real interrupts) and platform/sim (the same rules
// on the simulated PC).
#pragma once
#include <stdint.h>

#include "platform/pc.h"

// ---- Installation options ----------------------------------------------------
// The bits of tsr_install's option word.
enum : uint16_t {
    // The pop-up may start from the timer tick and from DOS's idle call
    // once the hot key has been seen.
    tsr_popup_on_hot_key = 0x0010,
    // On DOS's idle call, the background check hook is asked whether
    // background work is wanted.
    tsr_background_on_idle = 0x0020,
    // On every user timer tick (interrupt 1Ch), a timer hook of the
    // residency code runs; here it does nothing.
    tsr_user_timer_hook = 0x0040,
    // Another program may call the resident program's user function
    // through the multiplex interrupt; here there is none but an empty one.
    tsr_multiplex_function = 0x0100,
    // Never pop up over a graphics screen.
    tsr_text_screens_only = 0x1000,
    tsr_known_options = tsr_popup_on_hot_key | tsr_background_on_idle | tsr_user_timer_hook |
                        tsr_multiplex_function | tsr_text_screens_only,
    // What these residency services always do, and cannot be asked not to:
    // an option word without them is refused.
    tsr_fixed_options = tsr_popup_on_hot_key | tsr_text_screens_only,
};

// ---- Services the resident program calls ----------------------------------
// Pop-ups run on the first stack, background calls on the second; both are
// far addresses of stack tops in the program's data segment.
void tsr_set_stacks(far_ptr popup_stack_top, far_ptr background_stack_top);
// Takes over the interrupts, calls the cleanup hook with 0 and ends the process with
// DOS function 31h keeping `paragraphs` paragraphs from the program segment
// prefix on. Comes back only on failure, with a non-zero result; an option
// word with a bit unknown here or without tsr_fixed_options is one.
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
