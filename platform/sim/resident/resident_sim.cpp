// The residency services on the simulated PC: the same rules and context
// switch as on DOS, over the simulated vector table, BIOS data area and
// 8259. Each copy that goes resident gets its own handlers and state, so
// that copies loaded one after the other chain as they do on a real PC.
#include <stdint.h>

#include <vector>

#include "platform/bios_data.h"
#include "platform/pc.h"
#include "platform/pic_registers.h"
#include "platform/resident/resident_hooks.h"
#include "platform/resident.h"
#include "platform/resident/resident_context.h"
#include "platform/resident/resident_policy.h"
#include "platform/resident/resident_typeahead.h"
#include "platform/resident_services.h"
#include "platform/sim/resident/sim_resident.h"
#include "platform/sim/sim_pc.h"

namespace {

const uint8_t taken_vectors[] = {0x08, 0x09, 0x13, 0x28, 0x10};
enum { taken_count = sizeof taken_vectors };

struct resident_copy {
    resident_state state;
    uint16_t psp;
    uint16_t paragraphs;
    far_ptr popup_stack;
    far_ptr old[taken_count];
    far_ptr entry[taken_count];
    int in_disk;
    int in_video;
    int popups;
    bool memory_freed;
    bool freed_while_hooked;   // a vector still led into the blocks when they were freed
};

std::vector<resident_copy> copies;
const program_image default_image = {0x1000, 0x1000, 0x4910};
// Where the next program to install is loaded; tsr_install moves it up past what the installed
// copy keeps.
program_image next_image;
far_ptr next_popup_stack;
far_ptr last_popup_stack;
uint8_t in_dos;
bool critical_error;
bool fail_install;

// False as soon as a later program or copy has hooked even one of the four vectors.
bool vectors_ours(const resident_copy& c) {
    for (int i = 0; i < taken_count; ++i) {
        far_ptr now = dos_get_vector(taken_vectors[i]);
        if (now.offset != c.entry[i].offset || now.segment != c.entry[i].segment) return false;
    }
    return true;
}

// The 8259's in-service register, read as the DOS build reads it.
uint8_t interrupts_in_service() {
    port_out(pic_command_port, pic_read_isr);
    uint8_t isr = port_in(pic_command_port);
    port_out(pic_command_port, pic_read_irr);
    return isr;
}

resident_facts facts(const resident_copy& c, uint8_t ignored_irqs) {
    resident_facts f;
    f.in_dos = in_dos;
    f.critical_error = critical_error;
    f.in_disk_bios = c.in_disk != 0;
    f.in_video_bios = c.in_video != 0;
    f.other_irq_in_service = (interrupts_in_service() & ~ignored_irqs) != 0;
    f.print_screen_busy = far_read8(print_screen_status_segment, 0) == 1;
    f.video_mode = bda_read8(bda_video_mode);
    f.mono_graphics = (bda_read8(bda_mode_control) & 0x02) != 0;
    f.vectors_ours = vectors_ours(c);
    return f;
}

// DOS gives freed blocks to the next program that asks: an interrupt
// through a vector still leading into them would run whatever lies there
// then. So the vectors go back first, and the blocks are freed last.
void free_copy_memory(resident_copy& c) {
    for (int v = 0; v < 256; ++v) {
        far_ptr now = dos_get_vector((uint8_t)v);
        for (int i = 0; i < taken_count; ++i)
            if (now.offset == c.entry[i].offset && now.segment == c.entry[i].segment) c.freed_while_hooked = true;
    }
    c.memory_freed = true;
}

void remove_copy(resident_copy& c) {
    resident_call_cleanup(1);
    for (int i = 0; i < taken_count; ++i) dos_set_vector(taken_vectors[i], c.old[i]);
    free_copy_memory(c);
}

// What the DOS entries do on the pop-up stack: interrupts on, the DOS
// context switched, the pop-up or the removal, and everything back.
void run(int index, resident_action action) {
    if (action == resident_nothing) return;
    uint32_t flags = cpu_disable_interrupts();
    cpu_enable_interrupts();
    resident_context saved;
    resident_context_enter(&saved, copies[index].psp);
    if (action == resident_start_popup) {
        bool shown = typeahead_take_aside();
        if (shown) {
            ++copies[index].popups;
            last_popup_stack = copies[index].popup_stack;
            resident_call_popup();
        }
        typeahead_put_back();
        resident_context_leave(&saved);
        resident_popup_done(&copies[index].state, shown);
    } else {
        remove_copy(copies[index]);
        resident_context_leave(&saved);
        resident_removal_done(&copies[index].state);
    }
    cpu_restore_flags(flags);
}

void keyboard_interrupt(int index) {
    resident_copy& c = copies[index];
    uint8_t scan = port_in(0x60);
    if (resident_key_event(&c.state, scan, bda_read8(bda_shift_flags))) {
        port_out(pic_command_port, pic_eoi);
        return;
    }
    sim_call_address(c.old[1]);
}

void timer_interrupt(int index) {
    // The older handlers get the tick first, so a long pop-up does not hold it back from them.
    sim_call_address(copies[index].old[0]);
    resident_facts f = facts(copies[index], 0x01);
    run(index, resident_timer_tick(&copies[index].state, &f));
}

void disk_interrupt(int index) {
    // Raised around the whole call, so a timer tick that arrives during the disk access sees
    // in_disk set.
    ++copies[index].in_disk;
    sim_call_address(copies[index].old[2]);
    --copies[index].in_disk;
}

void video_interrupt(int index) {
    ++copies[index].in_video;
    sim_call_address(copies[index].old[4]);
    --copies[index].in_video;
}

void idle_interrupt(int index) {
    resident_facts f = facts(copies[index], 0x00);
    // Unlike the timer entry, this one acts first and passes the call on afterwards.
    run(index, resident_idle_call(&copies[index].state, &f));
    sim_call_address(copies[index].old[3]);
}

// The current process and its context as DOS keeps them.
uint16_t current_psp;
// One set for the whole machine, not one per copy, which is why run switches the context around a
// pop-up.
far_ptr current_dta;
dos_extended_error current_error;
uint8_t verify_flag;
far_ptr ignore_handler, fail_handler;
bool handlers_bound;

void bind_context_handlers() {
    // Addresses bound before a sim_reset are dead, so the flag alone is not enough. Both handlers
    // are bound together, so testing one covers both.
    if (handlers_bound && sim_address_bound(ignore_handler)) return;
    ignore_handler = sim_bind_handler([] {});
    fail_handler = sim_bind_handler([] {});
    handlers_bound = true;
}

}  // namespace

// ---- Program side -----------------------------------------------------------

// Background work is never asked for, so its stack goes unused, as on DOS.
void tsr_set_stacks(far_ptr popup_stack_top, far_ptr /*background_stack_top*/) {
    next_popup_stack = popup_stack_top;
}

uint16_t tsr_install(uint8_t hot_scan, uint8_t hot_shift, uint16_t options, uint16_t paragraphs) {
    if (fail_install || !resident_options_supported(options)) return 0xFFFF;
    // Bindings do not survive sim_reset: copies from before it are gone.
    if (!copies.empty() && !sim_address_bound(copies.back().entry[0])) copies.clear();
    resident_copy c = {};
    resident_policy_start(&c.state, hot_scan, hot_shift);
    c.psp = next_image.psp_segment;
    c.paragraphs = paragraphs;
    c.popup_stack = next_popup_stack;
    int index = (int)copies.size();
    for (int i = 0; i < taken_count; ++i) c.old[i] = dos_get_vector(taken_vectors[i]);
    c.entry[0] = sim_bind_handler([index] { timer_interrupt(index); });
    c.entry[1] = sim_bind_handler([index] { keyboard_interrupt(index); });
    c.entry[2] = sim_bind_handler([index] { disk_interrupt(index); });
    c.entry[3] = sim_bind_handler([index] { idle_interrupt(index); });
    c.entry[4] = sim_bind_handler([index] { video_interrupt(index); });
    copies.push_back(c);
    for (int i = 0; i < taken_count; ++i) dos_set_vector(taken_vectors[i], c.entry[i]);
    resident_call_cleanup(0);
    // Keep-process: the next program loads above what this one keeps.
    next_image.psp_segment = (uint16_t)(c.psp + paragraphs);
    next_image.data_segment = (uint16_t)(next_image.data_segment + paragraphs);
    dos_exit(0);
}

void tsr_request_removal(uint16_t /*id*/) {
    // The request comes from inside a pop-up: the copy that runs it, whose
    // number it is.
    for (int i = (int)copies.size() - 1; i >= 0; --i)
        if (copies[i].state.busy) {
            resident_request_removal(&copies[i].state);
            return;
        }
}

program_image program_image_layout() {
    return next_image;
}

uint16_t dos_get_psp() {
    return current_psp;
}

void dos_set_psp(uint16_t segment) {
    current_psp = segment;
}

far_ptr dos_get_dta() {
    return current_dta;
}

void dos_set_dta(far_ptr dta) {
    current_dta = dta;
}

void dos_get_extended_error(dos_extended_error* e) {
    *e = current_error;
}

void dos_set_extended_error(const dos_extended_error* e) {
    current_error = *e;
}

uint8_t dos_get_verify() {
    return verify_flag;
}

void dos_set_verify(uint8_t on) {
    // Any nonzero value is stored as 1, so dos_get_verify returns just 0 or 1.
    verify_flag = on ? 1 : 0;
}

far_ptr resident_ignore_break_handler() {
    bind_context_handlers();
    return ignore_handler;
}

far_ptr resident_fail_critical_handler() {
    bind_context_handlers();
    return fail_handler;
}

// ---- Control side -----------------------------------------------------------

// typeahead_sim.cpp: the keys taken aside back to none.
void sim_typeahead_reset();

void sim_resident_reset() {
    copies.clear();
    sim_typeahead_reset();
    next_image = default_image;
    next_popup_stack = {0, 0};
    last_popup_stack = {0, 0};
    in_dos = 0;
    critical_error = false;
    fail_install = false;
    current_psp = 0x0800;
    current_dta = {0x0080, 0x0800};
    current_error = {};
    verify_flag = 0;
    handlers_bound = false;
}

void sim_set_program_image(program_image image) {
    next_image = image;
}

int sim_resident_copies() {
    // Counts removed copies too. Copy numbers run from 0, the oldest, to this count less one; the
    // functions below do not check them.
    return (int)copies.size();
}

bool sim_resident_removed(int copy) {
    return copies[copy].state.removed;
}

uint16_t sim_resident_psp(int copy) {
    return copies[copy].psp;
}

uint16_t sim_resident_kept_paragraphs(int copy) {
    return copies[copy].paragraphs;
}

bool sim_resident_memory_freed(int copy) {
    return copies[copy].memory_freed;
}

bool sim_resident_freed_while_hooked(int copy) {
    return copies[copy].freed_while_hooked;
}

int sim_resident_popups(int copy) {
    return copies[copy].popups;
}

far_ptr sim_resident_popup_stack(int copy) {
    return copies[copy].popup_stack;
}

far_ptr sim_resident_last_popup_stack() {
    // The stack of the latest pop-up of any copy, or 0:0 when none has run since the reset.
    return last_popup_stack;
}

void sim_dos_set_in_dos(uint8_t count) {
    in_dos = count;
}

void sim_dos_set_critical_error(bool on) {
    critical_error = on;
}

void sim_resident_fail_install(bool fail) {
    // Stays in force for every later install until it is turned off or reset.
    fail_install = fail;
}

void sim_timer_tick() {
    // Goes straight to the vector and not through the 8259, so neither its mask nor an interrupt
    // in service holds the tick back.
    sim_call_vector(0x08);
}

void sim_dos_idle_call() {
    sim_software_interrupt(0x28);
}
