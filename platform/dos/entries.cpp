// DOS directory entries by name: rename, and create with attributes, interrupt 21h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

int dos_rename(const char* from, const char* to) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x56;
    r.dx = near_offset(from);
    r.di = near_offset(to);  // ES:DI, ES our segment
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

int dos_create_with(const char* name, uint8_t attributes) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x3C;
    r.cx = attributes;
    r.dx = near_offset(name);
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : r.ax;
}
