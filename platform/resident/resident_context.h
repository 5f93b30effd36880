// Switching DOS over to the resident program for a pop-up and back to the
// interrupted program afterwards.
#pragma once
#include <stdint.h>

#include "platform/pc.h"
#include "platform/resident_services.h"

struct resident_context {
    dos_extended_error error;
    uint16_t psp;
    far_ptr dta;
    uint8_t break_check;
    uint8_t verify;
    far_ptr break_vector;     // 1Bh
    far_ptr ctrl_c_vector;    // 23h
    far_ptr critical_vector;  // 24h
};

// Saves the interrupted program's state into *saved and makes the program
// whose prefix is at our_psp the current DOS process, with its own DTA at
// offset 80h of that prefix.
void resident_context_enter(resident_context* saved, uint16_t our_psp);
void resident_context_leave(const resident_context* saved);
