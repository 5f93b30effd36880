// Shared between the files of the DOS build, grouped by the file that
// defines them.
#pragma once
#include <stdint.h>

#include "platform/dos/psp.h"

struct biosregs;

// files.cpp
// Interrupt 21h with AX, BX, CX, DX and DI as given (DS = ES = our segment,
// the other registers 0), the registers DOS returns left in *r (when not null): -1 when
// DOS sets carry, else AX. Every file service is one call of it.
int dos_call(biosregs* r, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t di = 0);

// heap.cpp
void heap_init();
