// DOS directory entries by name: delete, rename and attributes, interrupt 21h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

static int named_call(uint16_t ax, const char* name, biosregs* r) {
    init_regs(r);
    r->ax = ax;
    r->dx = near_offset(name);
    intcall(0x21, r, r);
    return (r->flags & flag_carry) ? -1 : 0;
}

int dos_delete(const char* name) {
    biosregs r;
    return named_call(0x4100, name, &r);
}

int dos_rename(const char* from, const char* to) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x56;
    r.dx = near_offset(from);
    r.di = near_offset(to);  // ES:DI, ES our segment
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

int dos_get_attributes(const char* name, uint8_t* attributes) {
    biosregs r;
    if (named_call(0x4300, name, &r) != 0) return -1;
    *attributes = r.cl;
    return 0;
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
