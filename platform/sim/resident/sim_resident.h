// Control side of the residency model on the simulated PC: what tests use
// to look at resident copies and to set the DOS state the safe-moment
// rules read. The program side is platform/resident.h.
#pragma once
#include <stdint.h>

#include "platform/resident.h"

// Forgets every resident copy and puts the DOS process state back to its
// start: call after sim_reset (whose bindings the copies' handlers were).
void sim_resident_reset();

// What the next program finds as its own image (the prefix segment, the
// data segment and the end of its static data). Each copy that goes
// resident moves the next load above the memory it keeps.
void sim_set_program_image(program_image image);

// Copies in the order they were installed, removed ones included.
int sim_resident_copies();
bool sim_resident_removed(int copy);
uint16_t sim_resident_psp(int copy);
uint16_t sim_resident_kept_paragraphs(int copy);   // what keep-process kept
bool sim_resident_memory_freed(int copy);          // program block and environment
// A vector still led into the copy's entries when its blocks were freed.
bool sim_resident_freed_while_hooked(int copy);
int sim_resident_popups(int copy);
far_ptr sim_resident_popup_stack(int copy);        // as tsr_set_stacks gave it
// The stack the pop-up ran on most recently: null when none has run.
far_ptr sim_resident_last_popup_stack();

// DOS's InDOS count and critical-error flag, as the residency code reads
// them.
void sim_dos_set_in_dos(uint8_t count);
void sim_dos_set_critical_error(bool on);
// The next tsr_install cannot go resident (a DOS too old for it).
void sim_resident_fail_install(bool fail);

// Hardware and software interrupts as they reach the resident copies.
void sim_timer_tick();       // IRQ 0: interrupt 8
void sim_dos_idle_call();    // interrupt 28h, as DOS's keyboard wait issues it
