// BOTHRX.COM: COM1 and COM3 open together on IRQ 4, both receiving at once.
// The argument gives the order of opening ("13" or "31"). Sends "R" on
// each port when ready; each far end answers with `wanted` bytes of its
// own pattern. Writes RESULT.TXT, one line a port: the port, the bytes it
// got and whether they were the pattern, e.g. "COM1 3000 OK"; then "IMR OK"
// when the 8259's mask register is back as it was before the first open.
#include "platform/pc.h"
#include "serial/com.h"

namespace {

enum { wanted = 3000, patience_ticks = 18 * 20, speed = 19200 };

// What the far end of port p sends as its byte i (tcp_peer.pattern).
uint8_t expected_byte(int port, int i) { return (uint8_t)(i * 7 + port * 31); }

struct tally {
    int got;
    bool in_order;
};

int put_number(char* out, int n) {
    char digits[8];
    int k = 0;
    do digits[k++] = (char)('0' + n % 10), n /= 10;
    while (n);
    for (int i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
    return k;
}

int describe(char* out, int port, const tally& t) {
    const char* head = "COM";
    int n = 0;
    while (*head) out[n++] = *head++;
    out[n++] = (char)('0' + port);
    out[n++] = ' ';
    n += put_number(out + n, t.got);
    out[n++] = ' ';
    out[n++] = t.in_order && t.got == wanted ? 'O' : 'B';
    out[n++] = t.in_order && t.got == wanted ? 'K' : 'D';
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

void take(int port, tally* t) {
    for (int c; (c = com_get(port)) >= 0;) {
        if (c != expected_byte(port, t->got)) t->in_order = false;
        ++t->got;
    }
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    com_init();
    uint8_t imr_before = port_in(0x21);
    int first = 1, second = 3;
    if (argc > 1 && argv[1][0] == '3') first = 3, second = 1;
    if (com_open(first, speed, 0, 3, 0, 1024, 64) != first) return 2;
    if (com_open(second, speed, 0, 3, 0, 1024, 64) != second) {
        com_close(first);
        return 3;
    }
    com_set_mcr(1, 0x03);
    com_set_mcr(3, 0x03);
    com_put(1, 'R');
    com_put(3, 'R');
    tally com1 = {0, true}, com3 = {0, true};
    uint32_t start = bios_ticks();
    while ((com1.got < wanted || com3.got < wanted) && bios_ticks() - start < patience_ticks) {
        take(1, &com1);
        take(3, &com3);
    }
    // Closed in the order opened: the later port's entry leads to the
    // earlier one's, and either close must leave the other working.
    int closed = com_close(first) == 0;
    closed &= com_close(second) == 0;
    bool imr_back = port_in(0x21) == imr_before;
    char text[64];
    int n = describe(text, 1, com1);
    n += describe(text + n, 3, com3);
    const char* imr_line = imr_back ? "IMR OK\r\n" : "IMR BAD\r\n";
    while (*imr_line) text[n++] = *imr_line++;
    int handle = dos_create("RESULT.TXT");
    if (handle >= 0) {
        dos_write(handle, text, (uint16_t)n);
        dos_close(handle);
    }
    bool all = com1.got == wanted && com1.in_order && com3.got == wanted && com3.in_order;
    return closed && all && imr_back ? 0 : 1;
}
