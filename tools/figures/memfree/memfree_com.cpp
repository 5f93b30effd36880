// MEMFREE.COM: reports the conventional memory its parent left for it.
// DOS gives a .COM the largest free block; our start-up code gives back
// all of it beyond our own 64 KB-at-most segment, and that part joins the
// free memory after us again. So the largest free block (function 48h
// asked for FFFFh paragraphs, which fails and names the largest) plus our
// own block (the size in our memory control block, the paragraph before
// the PSP) is what a child of our parent gets.
//
// Writes MEMFREE.TXT in the current directory:
//   largest free block P paragraphs B bytes
//   own block P paragraphs B bytes
//   child block P paragraphs B bytes
#include "platform/dos/biosregs.h"
#include "platform/pc.h"
#include "tools/figures/report_text.h"

namespace {

using report::length;
using report::put;
using report::put_number;
using report::text;

void put_line(const char* what, uint32_t paragraphs) {
    put(what);
    put(" ");
    put_number(paragraphs);
    put(" paragraphs ");
    put_number(paragraphs * 16);
    put(" bytes\r\n");
}

uint16_t largest_free_paragraphs() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x48;
    r.bx = 0xFFFF;
    intcall(0x21, &r, &r);
    // No block that large exists: carry set, BX the largest there is.
    return (r.flags & flag_carry) ? r.bx : 0xFFFF;
}

uint16_t own_paragraphs() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x62;
    intcall(0x21, &r, &r);
    return far_read16((uint16_t)(r.bx - 1), 3);
}

}  // namespace

extern "C" int program_main(int, char**) {
    uint16_t free_block = largest_free_paragraphs();
    uint16_t own = own_paragraphs();
    length = 0;
    put_line("largest free block", free_block);
    put_line("own block", own);
    put_line("child block", (uint32_t)free_block + own);
    int handle = dos_create("MEMFREE.TXT");
    if (handle < 0) return 1;
    dos_write(handle, text, (uint16_t)length);
    dos_close(handle);
    return 0;
}
