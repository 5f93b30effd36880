// The register block of intcall, the one primitive through which every
// BIOS and DOS service of the DOS build is called. Its layout is the order
// in which pushal, the segment pushes and pushfl leave the registers on
// the stack (intcall.S relies on it), and each register is named as 32, 16
// and 8 bits.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

struct biosregs {
    union {
        struct {
            uint32_t edi, esi, ebp, _esp, ebx, edx, ecx, eax;
            uint32_t _fsgs, _dses, eflags;
        };
        struct {
            uint16_t di, hdi, si, hsi, bp, hbp, _sp, _hsp;
            uint16_t bx, hbx, dx, hdx, cx, hcx, ax, hax;
            uint16_t gs, fs, es, ds, flags, hflags;
        };
        struct {
            uint8_t dil, dih, edi2, edi3, sil, sih, esi2, esi3;
            uint8_t bpl, bph, ebp2, ebp3, _spl, _sph, _esp2, _esp3;
            uint8_t bl, bh, ebx2, ebx3, dl, dh, edx2, edx3;
            uint8_t cl, ch, ecx2, ecx3, al, ah, eax2, eax3;
        };
    };
};

enum {
    flag_carry = 0x0001,
    flag_zero = 0x0040,
    flag_interrupt = 0x0200,
    flag_direction = 0x0400,
};

// Loads the registers from *in, executes INT vector and stores the
// registers and flags it returns into *out (which may be in, or null).
// Assumes SS = DS = ES = our data segment, as everywhere in our code. Reentrant: it keeps
// nothing outside the stack.
extern "C" __attribute__((regparm(0), cdecl)) void intcall(uint8_t vector, const biosregs* in, biosregs* out);
// The same, but calls the handler at a far address as INT would (flags
// pushed, then a far call): how a hook passes a call on to the handler it
// replaced.
extern "C" __attribute__((regparm(0), cdecl)) void intcall_far(const far_ptr* handler, const biosregs* in, biosregs* out);

// Zeroes the block, points DS, ES, FS and GS at our data segment and keeps the
// interrupt flag as it is now, with carry and direction clear.
void init_regs(biosregs* r);

// The offset of a near pointer in our data segment.
inline uint16_t near_offset(const void* p) {
    return (uint16_t)(uintptr_t)p;
}
