// The serial interrupt entries com1_handler to com4_handler (a few lines of
// assembly on DOS, plain functions on the simulated PC).
//
// Entry k saves every register, loads our data segment, takes the control
// block from com_ports[k - 1], stores the interrupted SS:SP in the block's
// saved_stack, moves to the block's private stack (SS = our data segment,
// SP = isr_stack_top), calls com_service(block, k - 1), moves back and
// returns from the interrupt. Entries 3 and 4, when com_service returned 0,
// restore every register and continue at the block's old_vector with the
// interrupt's return frame in place.
//
// The driver publishes what the entries need under C names:
//   com_port* com_ports[4];
//   int com_service(com_port*, int index);
//   const uint16_t com_entry_old_vector, com_entry_saved_stack,
//                  com_entry_stack_top;   // field offsets in the block
#pragma once
#include "platform/pc.h"

// The far address of entry index + 1, to install in the vector table.
far_ptr com_entry_address(int index);
