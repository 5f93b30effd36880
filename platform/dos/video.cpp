// BIOS video services, interrupt 10h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

// Wraps the BIOS video interrupt, one service to a function. Each call starts from a block cleared
// by init_regs, puts the function number in AH and its arguments in the other registers, and
// raises interrupt 10h. Services with an answer pass the block again as output; the others pass
// nullptr and report nothing back.
uint8_t bios_video_get_mode(uint8_t* columns, uint8_t* page) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x0F;
    intcall(0x10, &r, &r);
    *columns = r.ah;
    *page = r.bh;
    return r.al;
}

void bios_video_set_mode(uint8_t mode) {
    biosregs r;
    init_regs(&r);
    // AH is left at the zero from init_regs, which is the set-mode function.
    r.al = mode;
    intcall(0x10, &r, nullptr);
}

void bios_video_set_page(uint8_t page) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x05;
    r.al = page;
    intcall(0x10, &r, nullptr);
}

void bios_video_set_cursor(uint8_t page, uint8_t row, uint8_t col) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x02;
    r.bh = page;
    r.dh = row;
    r.dl = col;
    intcall(0x10, &r, nullptr);
}

void bios_video_get_cursor(uint8_t page, uint8_t* row, uint8_t* col, uint16_t* shape) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x03;
    r.bh = page;
    intcall(0x10, &r, &r);
    *row = r.dh;
    *col = r.dl;
    *shape = r.cx;
}

void bios_video_set_cursor_shape(uint16_t shape) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x01;
    r.cx = shape;
    intcall(0x10, &r, nullptr);
}

static void scroll(uint8_t function, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                   uint8_t bottom, uint8_t right) {
    biosregs r;
    init_regs(&r);
    r.ah = function;
    // Zero lines blanks the whole window instead of moving it, and attr then colours all of it.
    r.al = lines;
    r.bh = attr;
    r.ch = top;
    r.cl = left;
    r.dh = bottom;
    r.dl = right;
    intcall(0x10, &r, nullptr);
}

void bios_video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right) {
    scroll(0x06, lines, attr, top, left, bottom, right);
}

void bios_video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right) {
    scroll(0x07, lines, attr, top, left, bottom, right);
}

uint16_t bios_video_read_cell(uint8_t page) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x08;
    r.bh = page;
    intcall(0x10, &r, &r);
    // The character is in the low byte and its attribute in the high one: a grey-on-black A reads
    // as 0741h.
    return r.ax;
}

void bios_video_write_cell(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x09;
    r.al = ch;
    r.bh = page;
    r.bl = attr;
    // Repeats the cell from the cursor onwards without moving the cursor, so callers place it
    // themselves.
    r.cx = count;
    intcall(0x10, &r, nullptr);
}

void bios_video_teletype(uint8_t ch) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x0E;
    r.al = ch;
    intcall(0x10, &r, nullptr);
}
