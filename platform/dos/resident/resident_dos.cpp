// The residency services on DOS: the vectors we take over, the facts the
// safe-moment rules look at, the pop-up and the removal on our own stack,
// and keep-process. The interrupt entries are in resident_entries.S.
#include <stdint.h>

#include "platform/bios_data.h"
#include "platform/dos/biosregs.h"
#include "platform/dos/cpu.h"
#include "platform/dos/psp.h"
#include "platform/pc.h"
#include "platform/pic_registers.h"
#include "platform/resident/resident_hooks.h"
#include "platform/resident.h"
#include "platform/resident/resident_context.h"
#include "platform/resident/resident_policy.h"
#include "platform/resident/resident_typeahead.h"
#include "platform/resident_services.h"

extern "C" {
// Shared with resident_entries.S, which keeps a copy of the previous
// holders and the BIOS counts in the code segment, where its entries reach
// them through CS (resident_keep_vectors makes the copy).
far_ptr resident_old_08, resident_old_09, resident_old_10, resident_old_13, resident_old_28;
extern char resident_in_disk[];  // a code-segment offset; resident_in_video follows
uint16_t resident_popup_top;
void resident_keep_vectors();

void resident_int08_entry();
void resident_int09_entry();
void resident_int10_entry();
void resident_int13_entry();
void resident_int28_entry();
void resident_ignore_entry();
void resident_fail_entry();

uint32_t resident_keyboard(uint32_t scan);
uint32_t resident_timer();
uint32_t resident_idle();
void resident_run(uint32_t action);

extern char __heap_start[];
}

namespace {

struct taken_vector {
    uint8_t vector;
    far_ptr* old;
    void (*entry)();
};

const taken_vector taken[] = {
    {0x08, &resident_old_08, resident_int08_entry},
    {0x09, &resident_old_09, resident_int09_entry},
    {0x10, &resident_old_10, resident_int10_entry},
    {0x13, &resident_old_13, resident_int13_entry},
    {0x28, &resident_old_28, resident_int28_entry},
};
enum { taken_count = sizeof taken / sizeof taken[0] };

resident_state state;
far_ptr in_dos_flag;          // InDOS, from function 34h
far_ptr critical_error_flag;  // the byte DOS sets while in its int 24h
uint16_t our_psp;

far_ptr entry_address(void (*entry)()) {
    far_ptr p;
    p.offset = (uint16_t)(uintptr_t)entry;
    p.segment = cpu_code_segment();
    return p;
}

bool vectors_ours() {
    for (int i = 0; i < taken_count; ++i) {
        far_ptr want = entry_address(taken[i].entry);
        uint16_t at = (uint16_t)(taken[i].vector * 4);
        if (peek16(0, at) != want.offset || peek16(0, (uint16_t)(at + 2)) != want.segment)
            return false;
    }
    return true;
}

// The 8259's in-service register, then back to the request register that
// programs expect to read by default.
uint8_t interrupts_in_service() {
    outb(pic_command_port, pic_read_isr);
    uint8_t isr = inb(pic_command_port);
    outb(pic_command_port, pic_read_irr);
    return isr;
}

resident_facts facts(uint8_t ignored_irqs) {
    resident_facts f;
    f.in_dos = peek8(in_dos_flag.segment, in_dos_flag.offset);
    f.critical_error = peek8(critical_error_flag.segment, critical_error_flag.offset) != 0;
    // The two counts are adjacent bytes: one read takes both.
    uint16_t bios_counts = peek16(cpu_code_segment(), (uint16_t)(uintptr_t)resident_in_disk);
    f.in_disk_bios = (uint8_t)bios_counts != 0;
    f.in_video_bios = (bios_counts >> 8) != 0;
    f.other_irq_in_service = (interrupts_in_service() & ~ignored_irqs) != 0;
    f.print_screen_busy = far_read8(print_screen_status_segment, 0) == 1;
    f.video_mode = bda_read8(bda_video_mode);
    // On a monochrome graphics adapter bit 1 of the mode-control register
    // selects graphics.
    f.mono_graphics = (bda_read8(bda_mode_control) & 0x02) != 0;
    f.vectors_ours = vectors_ours();
    return f;
}

bool locate_dos_flags() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x30;
    intcall(0x21, &r, &r);
    // DOS 3.1 and later: the critical-error flag is the byte just before
    // InDOS, and critical errors may be failed.
    if (r.al < 3 || (r.al == 3 && r.ah < 10)) return false;
    init_regs(&r);
    r.ah = 0x34;
    intcall(0x21, &r, &r);
    in_dos_flag.segment = r.es;
    in_dos_flag.offset = r.bx;
    critical_error_flag.segment = r.es;
    critical_error_flag.offset = (uint16_t)(r.bx - 1);
    // The swappable data area names the flag exactly where DOS has one.
    init_regs(&r);
    r.ax = 0x5D06;
    intcall(0x21, &r, &r);
    if (!(r.flags & flag_carry) && r.ds != 0) {
        critical_error_flag.segment = r.ds;
        critical_error_flag.offset = r.si;
    }
    return true;
}

void free_block(uint16_t segment) {
    if (segment == 0) return;
    biosregs r;
    init_regs(&r);
    r.ah = 0x49;
    r.es = segment;
    intcall(0x21, &r, nullptr);
}

// The vectors go back before the blocks are freed: DOS hands a freed block
// to the next program that asks, and an interrupt still led into it would
// run whatever lies there then.
void remove_ourselves() {
    resident_call_cleanup(1);
    // Loops over the vectors stay loops (g++ unrolls them otherwise): each
    // copy of a call costs the resident image bytes.
#pragma GCC unroll 1
    for (int i = 0; i < taken_count; ++i) dos_set_vector(taken[i].vector, *taken[i].old);
    free_block(peek16(our_psp, psp_environment));
    free_block(our_psp);
}

}  // namespace

extern "C" uint32_t resident_keyboard(uint32_t scan) {
    return resident_key_event(&state, (uint8_t)scan, bda_read8(bda_shift_flags)) ? 1 : 0;
}

extern "C" uint32_t resident_timer() {
    resident_facts f = facts(0x01);  // the timer's own, already acknowledged
    return resident_timer_tick(&state, &f);
}

extern "C" uint32_t resident_idle() {
    resident_facts f = facts(0x00);
    return resident_idle_call(&state, &f);
}

extern "C" void resident_run(uint32_t action) {
    resident_context saved;
    resident_context_enter(&saved, our_psp);
    if (action == resident_start_popup) {
        bool shown = typeahead_take_aside();
        if (shown) resident_call_popup();
        typeahead_put_back();
        resident_context_leave(&saved);
        resident_popup_done(&state, shown);
        return;
    }
    remove_ourselves();
    resident_context_leave(&saved);
    resident_removal_done(&state);
}

void tsr_set_stacks(far_ptr popup_stack_top, far_ptr /*background_stack_top*/) {
    // Background work is never asked for, so its stack stays unused.
    resident_popup_top = popup_stack_top.offset;
}

uint16_t tsr_install(uint8_t hot_scan, uint8_t hot_shift, uint16_t options, uint16_t paragraphs) {
    if (!resident_options_supported(options) || !locate_dos_flags()) return 0xFFFF;
    our_psp = dos_psp_segment();
    resident_policy_start(&state, hot_scan, hot_shift);
#pragma GCC unroll 1
    for (int i = 0; i < taken_count; ++i) *taken[i].old = dos_get_vector(taken[i].vector);
    resident_keep_vectors();
#pragma GCC unroll 1
    for (int i = 0; i < taken_count; ++i)
        dos_set_vector(taken[i].vector, entry_address(taken[i].entry));
    resident_call_cleanup(0);
    biosregs r;
    init_regs(&r);
    r.ax = 0x3100;
    r.dx = paragraphs;
    intcall(0x21, &r, nullptr);
    // Keep-process does not come back; if it did, nothing may stay hooked.
#pragma GCC unroll 1
    for (int i = 0; i < taken_count; ++i) dos_set_vector(taken[i].vector, *taken[i].old);
    return 0xFFFF;
}

// Each copy is a program of its own with its own state: the one asking is
// the one removed, whatever its number.
void tsr_request_removal(uint16_t /*id*/) {
    resident_request_removal(&state);
}

program_image program_image_layout() {
    program_image p;
    p.psp_segment = dos_psp_segment();
    p.data_segment = cpu_data_segment();
    p.static_end = (uint16_t)(uintptr_t)__heap_start;
    return p;
}

far_ptr resident_ignore_break_handler() {
    return entry_address(resident_ignore_entry);
}

far_ptr resident_fail_critical_handler() {
    return entry_address(resident_fail_entry);
}
