// The slots that the serial interrupt entries of com_entries.S follow, and
// the entries' far addresses.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/cpu.h"
#include "platform/irq_entry.h"

// Ties the four serial interrupt entries to their C++ data. One index picks both a slot, which
// receives a copy of the caller's hookup, and the far address of the matching entry in our code
// segment.
extern "C" void com1_handler();
extern "C" void com2_handler();
extern "C" void com3_handler();
extern "C" void com4_handler();

// The assembly reads these fields at fixed offsets.
struct entry_slot {
    irq_hookup hookup;
};
// A change to the layout of irq_hookup stops the build here.
static_assert(offsetof(entry_slot, hookup.service) == 0, "slot_service");
static_assert(offsetof(entry_slot, hookup.argument) == 4, "slot_argument");
static_assert(offsetof(entry_slot, hookup.stack_top) == 8, "slot_stack_top");
static_assert(offsetof(entry_slot, hookup.saved_stack) == 12, "slot_saved_stack");
static_assert(offsetof(entry_slot, hookup.pass_on) == 16, "slot_pass_on");
static_assert(sizeof(entry_slot) == 20, "slot_bytes");

// Declared first so that the definition below keeps C linkage.
extern "C" entry_slot com_entry_slots[4];
entry_slot com_entry_slots[4];

void com_entry_hook_up(int index, const irq_hookup* hookup) {
    // The mask keeps the index inside the array: 5 lands on slot 1.
    com_entry_slots[index & 3].hookup = *hookup;
}

far_ptr com_entry_address(int index) {
    static void (*const entries[4])() = {com1_handler, com2_handler, com3_handler,
                                         com4_handler};
    far_ptr where;
    where.offset = (uint16_t)(uintptr_t)entries[index & 3];
    where.segment = cpu_code_segment();
    return where;
}
