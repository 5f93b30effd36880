// The serial interrupt entries, one for each COM port's vector (a few lines
// of assembly on DOS, plain functions on the simulated PC). An entry knows
// nothing of the driver above it: before the driver puts an entry's
// address into the vector table it hands the entry a hookup, and the entry
// only ever follows that.
//
// On an interrupt entry k saves every register, loads our data segment,
// stores the interrupted SS:SP at *saved_stack, moves to the private stack
// (SS = our data segment, SP = stack_top), calls service(argument), moves
// back and returns from the interrupt. When the service returned 0 the
// interrupt was not for us: the entry restores every register and continues
// at *pass_on with the interrupt's return frame still in place, so that the
// vector's previous holder serves it and ends it. *pass_on is read at that
// moment, so its holder may change it while the entry is installed.
#pragma once
#include "platform/pc.h"

struct irq_hookup {
    int (*service)(void* argument);  // runs with interrupts disabled on entry
    void* argument;
    uint8_t* stack_top;              // in our data segment
    far_ptr* saved_stack;
    const far_ptr* pass_on;
};

// Hands entry index (0..3) what to run; the hookup is copied. Interrupts
// must be disabled, or the entry not installed, while it changes.
void com_entry_hook_up(int index, const irq_hookup* hookup);

// The far address of entry index, to install in the vector table.
far_ptr com_entry_address(int index);
