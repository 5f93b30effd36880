// DOS services other than files: vectors, console input, the clock, the
// switch character, Ctrl-Break checking and the end of the program.
#include "platform/dos/biosregs.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

far_ptr dos_get_vector(uint8_t vector) {
    biosregs r;
    dos_call(&r, 0x3500 | vector, 0, 0, 0);
    far_ptr p;
    p.offset = r.bx;
    p.segment = r.es;
    return p;
}

void dos_set_vector(uint8_t vector, far_ptr handler) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x25;
    r.al = vector;
    r.ds = handler.segment;
    r.dx = handler.offset;
    intcall(0x21, &r, nullptr);
}

uint8_t dos_console_input() {
    biosregs r;
    dos_call(&r, 0x0700, 0, 0, 0);
    return r.al;
}

void dos_get_datetime(dos_datetime* now) {
    biosregs r;
    dos_call(&r, 0x2A00, 0, 0, 0);
    now->year = r.cx;
    now->month = r.dh;
    now->day = r.dl;
    now->weekday = r.al;
    dos_call(&r, 0x2C00, 0, 0, 0);
    now->hour = r.ch;
    now->minute = r.cl;
    now->second = r.dh;
    now->hundredths = r.dl;
}

char dos_switch_char() {
    biosregs r;
    dos_call(&r, 0x3700, 0, 0, 0);
    // AL = FFh: a DOS without the function; the slash is the standard.
    return r.al == 0xFF ? '/' : (char)r.dl;
}

void dos_set_break_check(uint8_t on) {
    dos_call(nullptr, 0x3301, 0, 0, on);
}

uint8_t dos_get_break_check() {
    biosregs r;
    dos_call(&r, 0x3300, 0, 0, 0);
    return r.dl;
}

void dos_exit(uint8_t status) {
    dos_call(nullptr, 0x4C00 | status, 0, 0, 0);
    for (;;) {
    }
}
