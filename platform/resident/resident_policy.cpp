// Residency rules shared by both platforms. Everything here runs inside
// interrupts with interrupts disabled: no DOS or BIOS calls, only ports.
#include "platform/resident/resident_policy.h"

#include "platform/resident/resident_typeahead.h"
#include "platform/speaker_tone.h"

namespace {

// A short beep on the speaker, by its ports because the BIOS may be busy
// at the moment we find out; the timer tick path switches it off again.
enum { beep_hz = 1000, beep_ticks = 3 };

void beep(resident_state* s) {
    tone_on(beep_hz);
    s->beep_ticks_left = beep_ticks;
}

void beep_tick(resident_state* s) {
    if (s->beep_ticks_left == 0) return;
    if (--s->beep_ticks_left == 0) tone_off();
}

bool safe_moment(const resident_facts* f, uint8_t in_dos_allowed) {
    return f->in_dos <= in_dos_allowed && !f->critical_error && !f->in_disk_bios &&
           !f->in_video_bios && !f->other_irq_in_service && !f->print_screen_busy;
}

void drop_request(resident_state* s) {
    s->popup_requested = false;
    beep(s);
}

// One safe-moment check on one path. The idle call comes from DOS's own
// keyboard wait, which counts once in InDOS.
resident_action check(resident_state* s, const resident_facts* f, uint8_t in_dos_allowed,
                      uint8_t* misses) {
    if (s->removed || s->busy) return resident_nothing;
    bool safe = safe_moment(f, in_dos_allowed);
    if (s->removal_pending) {
        if (!safe || !f->vectors_ours) return resident_nothing;
        s->busy = true;
        return resident_start_removal;
    }
    if (!s->popup_requested) return resident_nothing;
    if (!safe) {
        if (++*misses >= resident_max_misses) drop_request(s);
        return resident_nothing;
    }
    if (!resident_text_mode(f)) {
        drop_request(s);
        return resident_nothing;
    }
    s->popup_requested = false;
    s->busy = true;
    return resident_start_popup;
}

}  // namespace

bool resident_text_mode(const resident_facts* f) {
    uint8_t m = f->video_mode;
    if (m == 7) return !f->mono_graphics;
    return m <= 3;
}

void resident_policy_start(resident_state* s, uint8_t hot_scan, uint8_t hot_shift) {
    s->hot_scan = hot_scan;
    s->hot_shift = hot_shift;
    s->hot_key_on = true;
    s->popup_requested = false;
    s->busy = false;
    s->removal_requested = false;
    s->removal_pending = false;
    s->removed = false;
    s->timer_misses = 0;
    s->idle_misses = 0;
    s->beep_ticks_left = 0;
}

bool resident_key_event(resident_state* s, uint8_t scan, uint8_t shift_flags) {
    if (!s->hot_key_on || s->busy || s->removed) return false;
    if (scan != s->hot_scan || (shift_flags & resident_shift_mask) != s->hot_shift) return false;
    // Pressed again while a request waits: the request and its counts stay.
    if (!s->popup_requested) {
        s->popup_requested = true;
        typeahead_mark();
        s->timer_misses = 0;
        s->idle_misses = 0;
    }
    return true;
}

resident_action resident_timer_tick(resident_state* s, const resident_facts* f) {
    beep_tick(s);
    return check(s, f, 0, &s->timer_misses);
}

resident_action resident_idle_call(resident_state* s, const resident_facts* f) {
    return check(s, f, 1, &s->idle_misses);
}

void resident_popup_done(resident_state* s, bool shown) {
    if (!shown) beep(s);
    s->busy = false;
    if (s->removal_requested) s->removal_pending = true;
}

void resident_removal_done(resident_state* s) {
    s->busy = false;
    s->removal_pending = false;
    s->removed = true;
    s->hot_key_on = false;
}

void resident_request_removal(resident_state* s) {
    s->removal_requested = true;
    s->hot_key_on = false;
    s->popup_requested = false;
}
