// BIOS keyboard services, interrupt 16h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

bool bios_key_check(uint16_t* code) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x01;
    intcall(0x16, &r, &r);
    if (r.flags & flag_zero) return false;  // ZF set: the buffer is empty
    *code = r.ax;
    return true;
}

uint16_t bios_key_read() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x00;
    intcall(0x16, &r, &r);
    return r.ax;
}

uint8_t bios_key_shift_flags() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x02;
    intcall(0x16, &r, &r);
    return r.al;
}
