// The rules of residency that do not depend on the machine: the hot-key
// match, when a requested pop-up may start, the beep after too many unsafe
// tries or over a graphics screen, and when a removal may go ahead. Each
// platform gathers the facts of the moment and carries out the action.
#pragma once
#include <stdint.h>

#include "platform/resident.h"

enum resident_action {
    resident_nothing,
    resident_start_popup,
    resident_start_removal,
};

// What the platform saw at one timer tick or DOS idle call.
struct resident_facts {
    uint8_t in_dos;              // DOS's InDOS count
    bool critical_error;         // DOS is handling a critical error
    bool in_disk_bios;           // an int 13h call is in progress
    bool in_video_bios;          // an int 10h call is in progress
    bool other_irq_in_service;   // a hardware interrupt besides the timer's
    bool print_screen_busy;      // 0050:0000 == 1
    uint8_t video_mode;          // 0040:0049
    bool mono_graphics;          // a monochrome adapter switched into graphics
    bool vectors_ours;           // every vector we took over still points to us
};

struct resident_state {
    uint8_t hot_scan;
    uint8_t hot_shift;
    bool hot_key_on;
    bool popup_requested;
    bool busy;                   // a pop-up or the removal is running
    bool removal_requested;
    bool removal_pending;
    bool removed;
    uint8_t timer_misses;
    uint8_t idle_misses;
    uint8_t beep_ticks_left;
};

// Unsafe calls on one path before a request is dropped with a beep.
enum { resident_max_misses = 8 };
// The shift state is compared in the low four bits of 0040:0017 only, so
// that Caps Lock, Num Lock, Scroll Lock and Insert do not matter.
enum { resident_shift_mask = 0x0F };

void resident_policy_start(resident_state* s, uint8_t hot_scan, uint8_t hot_shift);
// tsr_install's option word can be honoured: no bit unknown to these
// services, and the ones they always keep to (tsr_fixed_options) set.
constexpr bool resident_options_supported(uint16_t options) {
    return (options & (uint16_t)(~tsr_known_options | tsr_fixed_options)) == tsr_fixed_options;
}
// A scan code read from the keyboard port, with the BIOS shift flags of
// that moment. True when the key is ours and must not reach the BIOS. The
// hot key that requests a pop-up marks the keys then waiting as the
// program's.
bool resident_key_event(resident_state* s, uint8_t scan, uint8_t shift_flags);
resident_action resident_timer_tick(resident_state* s, const resident_facts* f);
resident_action resident_idle_call(resident_state* s, const resident_facts* f);
// The pop-up has ended; shown is false when it could not start after all
// (the type-ahead could not be taken aside): then a beep.
void resident_popup_done(resident_state* s, bool shown = true);
void resident_removal_done(resident_state* s);
void resident_request_removal(resident_state* s);
bool resident_text_mode(const resident_facts* f);
