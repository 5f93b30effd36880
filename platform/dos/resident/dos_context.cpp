// DOS services of the context switch: process, transfer area, extended
// error information and the verify flag.
#include "platform/dos/biosregs.h"
#include "platform/resident_services.h"

uint16_t dos_get_psp() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x51;
    intcall(0x21, &r, &r);
    return r.bx;
}

void dos_set_psp(uint16_t segment) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x50;
    r.bx = segment;
    intcall(0x21, &r, nullptr);
}

far_ptr dos_get_dta() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x2F;
    intcall(0x21, &r, &r);
    far_ptr p;
    p.offset = r.bx;
    p.segment = r.es;
    return p;
}

void dos_set_dta(far_ptr dta) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x1A;
    r.ds = dta.segment;
    r.dx = dta.offset;
    intcall(0x21, &r, nullptr);
}

void dos_get_extended_error(dos_extended_error* e) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x59;
    r.bx = 0;
    intcall(0x21, &r, &r);
    e->ax = r.ax;
    e->bx = r.bx;
    e->cx = r.cx;
    e->di = r.di;
    e->es = r.es;
}

void dos_set_extended_error(const dos_extended_error* e) {
    // 5D0Ah takes a DOS parameter list: AX BX CX DX SI DI DS ES, a
    // reserved word, the computer and the process id.
    uint16_t list[11] = {e->ax, e->bx, e->cx, 0, 0, e->di, 0, e->es, 0, 0, 0};
    biosregs r;
    init_regs(&r);
    r.ax = 0x5D0A;
    r.dx = near_offset(list);
    intcall(0x21, &r, nullptr);
}

uint8_t dos_get_verify() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x54;
    intcall(0x21, &r, &r);
    return r.al;
}

void dos_set_verify(uint8_t on) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x2E;
    r.al = on ? 1 : 0;
    r.dl = 0;
    intcall(0x21, &r, nullptr);
}
