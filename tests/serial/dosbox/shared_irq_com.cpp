// SHAREIRQ.COM: COM1 and COM3 open together on IRQ 4, so that every COM1
// interrupt enters COM3's entry, which serves it. Sends "R" on COM1 when
// ready, echoes five received bytes, then raises interrupt 0Ch itself with
// nothing pending on either UART: COM3's entry passes it on to COM1's, and
// it comes back with every register as it was. Writes what it saw to
// RESULT.TXT: whether vector 0Ch led to COM3's entry (V), the bytes, and
// whether the pass-on went to COM1's entry and kept the registers (P).
#include "platform/irq_entry.h"
#include "platform/pc.h"
#include "serial/com.h"

namespace {

enum { wanted = 5, patience_ticks = 18 * 10 };

void write_result(const char* text, int n) {
    int handle = dos_create("RESULT.TXT");
    if (handle < 0) return;
    dos_write(handle, text, (uint16_t)n);
    dos_close(handle);
}

// Where COM3's entry (platform/dos/serial) writes its pass-on's jump
// target just before it jumps: a far pointer in the code segment, beside
// the entry.
extern "C" char com3_handler_chain[];

far_ptr com3_chain() {
    far_ptr at = com_entry_address(2);  // the code segment
    uint16_t offset = (uint16_t)(uintptr_t)com3_handler_chain;
    return far_ptr{far_read16(at.segment, offset), far_read16(at.segment, (uint16_t)(offset + 2))};
}

// Interrupt 0Ch from here, registers marked; true when it went through
// COM3's pass-on to COM1's entry and every marked register came back.
bool passes_on_to_com1() {
    far_ptr com1 = com_entry_address(0);
    far_ptr code = com_entry_address(2);
    far_write16(code.segment, (uint16_t)(uintptr_t)com3_handler_chain, 0);
    far_write16(code.segment, (uint16_t)((uintptr_t)com3_handler_chain + 2), 0);
    uint32_t b = 0x11223344, c = 0x55667788, d = 0x99AABBCC, si = 0xDDEEFF00, di = 0x0F1E2D3C;
    uint32_t b0 = b, c0 = c, d0 = d, si0 = si, di0 = di;
    asm volatile("int $0x0C" : "+b"(b), "+c"(c), "+d"(d), "+S"(si), "+D"(di) : : "memory");
    far_ptr went = com3_chain();
    return went.offset == com1.offset && went.segment == com1.segment && b == b0 && c == c0 &&
           d == d0 && si == si0 && di == di0;
}

}  // namespace

extern "C" int program_main(int, char**) {
    com_init();
    if (com_open(1, 9600, 0, 3, 0, 1024, 64) != 1) return 2;
    if (com_open(3, 9600, 0, 3, 0, 1024, 64) != 3) {
        com_close(1);
        return 3;
    }
    far_ptr v = dos_get_vector(0x0C), com3 = com_entry_address(2);
    char result[16];
    int n = 0;
    result[n++] = (v.offset == com3.offset && v.segment == com3.segment) ? 'V' : 'v';
    result[n++] = ' ';
    com_set_mcr(1, 0x03);
    com_put(1, 'R');
    uint32_t start = bios_ticks();
    int got = 0;
    while (got < wanted && bios_ticks() - start < patience_ticks) {
        int c = com_get(1);
        if (c < 0) continue;
        result[n++] = (char)c;
        com_put(1, c);
        ++got;
    }
    // Let the echo leave before the port is given back.
    start = bios_ticks();
    while (bios_ticks() - start < 4) {
    }
    result[n++] = ' ';
    result[n++] = passes_on_to_com1() ? 'P' : 'p';
    result[n++] = '\r';
    result[n++] = '\n';
    int closed3 = com_close(3), closed1 = com_close(1);
    write_result(result, n);
    return closed3 == 0 && closed1 == 0 && got == wanted ? 0 : 1;
}
