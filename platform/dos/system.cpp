// DOS services other than files: vectors, console input, the clock, the
// switch character, Ctrl-Break checking and the end of the program.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

far_ptr dos_get_vector(uint8_t vector) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x35;
    r.al = vector;
    intcall(0x21, &r, &r);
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
    init_regs(&r);
    r.ah = 0x07;
    intcall(0x21, &r, &r);
    return r.al;
}

void dos_get_datetime(dos_datetime* now) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x2A;
    intcall(0x21, &r, &r);
    now->year = r.cx;
    now->month = r.dh;
    now->day = r.dl;
    now->weekday = r.al;
    init_regs(&r);
    r.ah = 0x2C;
    intcall(0x21, &r, &r);
    now->hour = r.ch;
    now->minute = r.cl;
    now->second = r.dh;
    now->hundredths = r.dl;
}

char dos_switch_char() {
    biosregs r;
    init_regs(&r);
    r.ax = 0x3700;
    intcall(0x21, &r, &r);
    // AL = FFh: a DOS without the function; the slash is the standard.
    return r.al == 0xFF ? '/' : (char)r.dl;
}

void dos_set_break_check(uint8_t on) {
    biosregs r;
    init_regs(&r);
    r.ax = 0x3301;
    r.dl = on;
    intcall(0x21, &r, nullptr);
}

uint8_t dos_get_break_check() {
    biosregs r;
    init_regs(&r);
    r.ax = 0x3300;
    intcall(0x21, &r, &r);
    return r.dl;
}

void dos_exit(uint8_t status) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x4C;
    r.al = status;
    intcall(0x21, &r, nullptr);
    for (;;) {
    }
}
