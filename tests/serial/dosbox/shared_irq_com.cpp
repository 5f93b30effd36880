// SHAREIRQ.COM: COM1 and COM3 open together on IRQ 4, so that every COM1
// interrupt enters COM3's entry first and is passed on. Sends "R" on COM1
// when ready, echoes five received bytes, and writes what it saw to
// RESULT.TXT: the bytes, and whether vector 0Ch led to COM3's entry.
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

}  // namespace

extern "C" int program_main(int argc, char** argv) {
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
    result[n++] = '\r';
    result[n++] = '\n';
    int closed3 = com_close(3), closed1 = com_close(1);
    write_result(result, n);
    return closed3 == 0 && closed1 == 0 && got == wanted ? 0 : 1;
}
