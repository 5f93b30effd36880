// Far addresses of the serial interrupt entries of com_entries.S.
#include <stdint.h>

#include "platform/irq_entry.h"

extern "C" void com1_handler();
extern "C" void com2_handler();
extern "C" void com3_handler();
extern "C" void com4_handler();

far_ptr com_entry_address(int index) {
    static void (*const entries[4])() = {com1_handler, com2_handler, com3_handler,
                                         com4_handler};
    uint16_t code_segment;
    asm("mov %%cs, %0" : "=r"(code_segment));
    far_ptr where;
    where.offset = (uint16_t)(uintptr_t)entries[index & 3];
    where.segment = code_segment;
    return where;
}
