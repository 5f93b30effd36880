// STACKUSE.COM: run by KELVOR in place of an outside program, reports how
// deep KELVOR has used its stack so far. KELVOR's start-up code paints the
// stack with one byte value before anything runs; the lowest byte that no
// longer holds it is the deepest point the stack has reached (the bytes
// pushed by interrupt handlers that ran on it included).
//
// KELVOR is found up the chain of parents (each PSP names its parent at
// offset 16h; the command interpreter it runs us through stands between),
// by the name DOS 4 and later put into its memory control block. Where its
// stack lies comes from STACK.TXT in the current directory: the stack's
// start, its end, the paint value and the data segment's distance from the
// PSP in paragraphs (the stack is in KELVOR.EXE's data segment), in
// hexadecimal, as the figures script read them from the linked image.
//
// Appends a line to STACKUSE.TXT:
//   KELVOR stack deepest use N of S bytes
// or a line that says why nothing was measured.
#include "platform/dos/biosregs.h"
#include "platform/dos/psp.h"
#include "platform/pc.h"
#include "tools/figures/report_text.h"

namespace {

using report::length;
using report::put;
using report::put_number;
using report::text;

uint16_t own_psp() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x62;
    intcall(0x21, &r, &r);
    return r.bx;
}

bool named(uint16_t psp, const char* name) {
    uint16_t mcb = (uint16_t)(psp - 1);
    for (int i = 0; i < 8; ++i) {
        uint8_t c = far_read8(mcb, (uint16_t)(8 + i));
        if (c != (uint8_t)name[i]) return false;
        if (c == 0) return true;
    }
    return true;
}

// Hexadecimal numbers separated by blanks or line ends.
int read_numbers(const char* file, uint16_t* numbers, int wanted) {
    int handle = dos_open(file, 0);
    if (handle < 0) return 0;
    char buffer[64];
    int n = dos_read(handle, buffer, sizeof buffer);
    dos_close(handle);
    int found = 0;
    uint16_t value = 0;
    bool in_number = false;
    for (int i = 0; i <= n && found < wanted; ++i) {
        char c = i < n ? buffer[i] : ' ';
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit >= 0) {
            value = (uint16_t)(value * 16 + digit);
            in_number = true;
        } else if (in_number) {
            numbers[found++] = value;
            value = 0;
            in_number = false;
        }
    }
    return found;
}

void measure() {
    uint16_t layout[4];
    if (read_numbers("STACK.TXT", layout, 4) != 4) {
        put("no STACK.TXT");
        return;
    }
    uint16_t start = layout[0], end = layout[1];
    uint8_t paint = (uint8_t)layout[2];
    uint16_t data_paragraph = layout[3];
    uint16_t psp = own_psp();
    for (int up = 0; up < 4; ++up) {
        uint16_t parent = far_read16(psp, psp_parent);
        if (parent == psp || parent == 0) break;
        psp = parent;
        if (!named(psp, "KELVOR")) continue;
        uint16_t deepest = start;
        uint16_t data = (uint16_t)(psp + data_paragraph);
        while (deepest < end && far_read8(data, deepest) == paint) ++deepest;
        put("KELVOR stack deepest use ");
        put_number((uint16_t)(end - deepest));
        put(" of ");
        put_number((uint16_t)(end - start));
        put(" bytes");
        return;
    }
    put("no KELVOR among the parents");
}

}  // namespace

extern "C" int program_main(int, char**) {
    length = 0;
    measure();
    put("\r\n");
    int handle = dos_open("STACKUSE.TXT", 2);
    if (handle < 0) handle = dos_create("STACKUSE.TXT");
    if (handle < 0) return 1;
    dos_seek(handle, 0, 2);
    dos_write(handle, text, (uint16_t)length);
    dos_close(handle);
    return 0;
}
