// BIOS video services, interrupt 10h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

// Interrupt 10h with AX, BX, CX and DX as given, the other registers as
// init_regs leaves them; what it returns in *r when r is not null.
static void video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, biosregs* r = nullptr) {
    biosregs own;
    // A caller that wants no results passes no r; the call still needs a register block to load
    // from and store to.
    if (!r) r = &own;
    // This comes before the four assignments, which it would otherwise overwrite.
    init_regs(r);
    r->ax = ax;
    r->bx = bx;
    r->cx = cx;
    r->dx = dx;
    intcall(0x10, r, r);
}

uint8_t bios_video_get_mode(uint8_t* columns, uint8_t* page) {
    biosregs r;
    video(0x0F00, 0, 0, 0, &r);
    *columns = r.ah;
    *page = r.bh;
    return r.al;
}

void bios_video_set_mode(uint8_t mode) {
    video(mode, 0, 0, 0);
}

void bios_video_set_page(uint8_t page) {
    video(0x0500 | page, 0, 0, 0);
}

// Row 24, column 79 gives DX = 184Fh. The cursor is the page's own, so the page need not be the
// one displayed.
void bios_video_set_cursor(uint8_t page, uint8_t row, uint8_t col) {
    video(0x0200, (uint16_t)(page << 8), 0, (uint16_t)(row << 8 | col));
}

void bios_video_get_cursor(uint8_t page, uint8_t* row, uint8_t* col, uint16_t* shape) {
    biosregs r;
    video(0x0300, (uint16_t)(page << 8), 0, 0, &r);
    *row = r.dh;
    *col = r.dl;
    *shape = r.cx;
}

void bios_video_set_cursor_shape(uint16_t shape) {
    video(0x0100, 0, shape, 0);
}

// Both directions take the same registers: attribute 07h over rows 0-24, columns 0-79 gives BX =
// 0700h, CX = 0000h, DX = 184Fh. The attribute colours the blank lines that come in.
static void scroll(uint8_t function, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                   uint8_t bottom, uint8_t right) {
    video((uint16_t)(function << 8 | lines), (uint16_t)(attr << 8), (uint16_t)(top << 8 | left),
          (uint16_t)(bottom << 8 | right));
}

void bios_video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right) {
    scroll(0x06, lines, attr, top, left, bottom, right);
}

void bios_video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right) {
    scroll(0x07, lines, attr, top, left, bottom, right);
}

// The BIOS reads at the page's cursor, so bios_video_set_cursor has to choose the cell first.
uint16_t bios_video_read_cell(uint8_t page) {
    biosregs r;
    video(0x0800, (uint16_t)(page << 8), 0, 0, &r);
    return r.ax;
}

// Writes count copies from the page's cursor on and leaves the cursor where it was; a caller
// writing along a row moves it itself.
void bios_video_write_cell(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    video((uint16_t)(0x0900 | ch), (uint16_t)(page << 8 | attr), count, 0);
}

// Unlike 09h this advances the cursor and obeys control codes: 07h sounds the bell and prints
// nothing.
void bios_video_teletype(uint8_t ch) {
    video((uint16_t)(0x0E00 | ch), 0, 0, 0);
}
