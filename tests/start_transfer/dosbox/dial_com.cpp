// DIAL.COM: what a communications program does before its user shells to
// DOS and starts KELVOR, on COM2 at 9600 bit/s, by polling the UART.
//   DIAL address   programs the line, raises DTR and RTS (OUT2 on, the
//                  UART's interrupts off), sends "ATDT" address and a
//                  carriage return to the modem and waits for "CONNECT".
//                  Leaves the line as it is, the call up. DIAL.TXT gets
//                  what the modem answered. Exit status 0 once connected.
//   DIAL /C        after KELVOR: sends "UP" and a carriage return, which
//                  reach the board only over a call that is still up, and
//                  waits for the board's answer K. Writes CARRIER.TXT:
//                  "DCD 1" while the modem reports the call up, else
//                  "DCD 0", then " K" when the answer came, else " -".
//                  Exit status 0 with both.
#include "platform/pc.h"

namespace {

enum {
    base = 0x2F8,
    thr = 0, rbr = 0, dll = 0, ier = 1, dlm = 1, lcr = 3, mcr = 4, lsr = 5, msr = 6,
    lsr_data_ready = 0x01, lsr_thr_empty = 0x20, msr_dcd = 0x80,
    dtr_rts_out2 = 0x0B,
    patience_ticks = 18 * 15,
};

bool send(const char* text) {
    for (; *text; ++text) {
        uint32_t start = bios_ticks();
        while (!(port_in(base + lsr) & lsr_thr_empty))
            if (bios_ticks() - start > 18) return false;
        port_out(base + thr, (uint8_t)*text);
    }
    return true;
}

void write_file(const char* name, const char* text, int n) {
    int handle = dos_create(name);
    if (handle < 0) return;
    dos_write(handle, text, (uint16_t)n);
    dos_close(handle);
}

bool ends_with(const char* text, int n, const char* tail) {
    int k = 0;
    while (tail[k]) ++k;
    if (n < k) return false;
    for (int i = 0; i < k; ++i)
        if (text[n - k + i] != tail[i]) return false;
    return true;
}

int dial(const char* address) {
    port_out(base + ier, 0);
    port_out(base + lcr, 0x80);
    port_out(base + dll, 12);
    port_out(base + dlm, 0);
    port_out(base + lcr, 0x03);
    port_out(base + mcr, dtr_rts_out2);
    while (port_in(base + lsr) & lsr_data_ready) port_in(base + rbr);
    char command[64] = "ATDT";
    int n = 4;
    while (*address && n < 60) command[n++] = *address++;
    command[n++] = '\r';
    command[n] = 0;
    if (!send(command)) return 2;
    char answer[256];
    int got = 0;
    bool seen_connect = false, connected = false;
    uint32_t start = bios_ticks();
    while (!connected && bios_ticks() - start < patience_ticks) {
        if (!(port_in(base + lsr) & lsr_data_ready)) continue;
        char c = (char)port_in(base + rbr);
        if (got < (int)sizeof answer) answer[got++] = c;
        // "CONNECT 2400" and its line end: the modem is then on line.
        if (ends_with(answer, got, "CONNECT")) seen_connect = true;
        connected = seen_connect && ends_with(answer, got, "\r\n");
    }
    write_file("DIAL.TXT", answer, got);
    return connected ? 0 : 1;
}

int check() {
    bool carrier = (port_in(base + msr) & msr_dcd) != 0;
    while (port_in(base + lsr) & lsr_data_ready) port_in(base + rbr);
    send("UP\r");
    // The board answers K: the call carries both ways, and the bytes have
    // left before the program (and DOSBox) ends.
    bool answered = false;
    uint32_t start = bios_ticks();
    while (!answered && bios_ticks() - start < patience_ticks)
        if (port_in(base + lsr) & lsr_data_ready) answered = port_in(base + rbr) == 'K';
    const char* text = carrier ? (answered ? "DCD 1 K" : "DCD 1 -") : (answered ? "DCD 0 K" : "DCD 0 -");
    write_file("CARRIER.TXT", text, 7);
    return carrier && answered ? 0 : 1;
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    if (argc < 2) return 3;
    if (argv[1][0] == '/' && (argv[1][1] == 'C' || argv[1][1] == 'c')) return check();
    return dial(argv[1]);
}
