// DOS services that only the residency code needs, one implementation per
// platform. The shared context switch (platform/resident/resident_context.cpp)
// is written over them.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

uint16_t dos_get_psp();                      // 51h
void dos_set_psp(uint16_t segment);          // 50h
far_ptr dos_get_dta();                       // 2Fh
void dos_set_dta(far_ptr dta);               // 1Ah

// What function 59h returns, kept to be handed back through 5D0Ah.
struct dos_extended_error {
    uint16_t ax;   // extended error code
    uint16_t bx;   // BH class, BL suggested action
    uint16_t cx;   // CH locus
    uint16_t di;   // ES:DI, the pointer some errors return
    uint16_t es;
};
void dos_get_extended_error(dos_extended_error* e);        // 59h
void dos_set_extended_error(const dos_extended_error* e);  // 5D0Ah

uint8_t dos_get_verify();                    // 54h
void dos_set_verify(uint8_t on);             // 2Eh

// Handlers installed only while a pop-up runs: Ctrl-Break (1Bh) and Ctrl-C
// (23h) that do nothing, and a critical-error handler (24h) that makes the
// DOS call fail at once.
far_ptr resident_ignore_break_handler();
far_ptr resident_fail_critical_handler();
