// RIGPROBE.COM, a program for testing the DOSBox rig itself. It polls the
// BIOS for keys, and for each key writes a line with the key code, the
// number of empty polls before it and the shift flags, on the screen and
// into PROBE.LOG. Q ends it with status 5. "RIGPROBE hang" loops without
// ever asking for a key.
#include "platform/pc.h"

namespace {

const char hex_digits[] = "0123456789ABCDEF";

int log_handle;
uint8_t row;

void hex(char* out, unsigned v, int digits) {
    for (int i = digits - 1; i >= 0; --i, v >>= 4) out[i] = hex_digits[v & 15];
}

void record(uint16_t code, unsigned polls, uint8_t shift) {
    char line[] = "key 0000 polls 0000 shift 00\r\n";
    hex(line + 4, code, 4);
    hex(line + 15, polls, 4);
    hex(line + 26, shift, 2);
    dos_write(log_handle, line, sizeof line - 1);
    for (int i = 0; line[i] != '\r'; ++i)
        far_write16(0xB800, (uint16_t)((row * 80 + i) * 2), (uint16_t)(0x1F00 | (uint8_t)line[i]));
    row = (uint8_t)((row + 1) % 25);
    bios_video_set_cursor(0, row, 0);
}

}  // namespace

int rig_probe_main(int argc, char** argv) {
    row = 0;
    if (argc > 1 && argv[1][0] == 'h') {
        for (;;) {
        }
    }
    log_handle = dos_create("PROBE.LOG");
    for (;;) {
        unsigned polls = 0;
        uint16_t code;
        while (!bios_key_check(&code)) ++polls;
        code = bios_key_read();
        record(code, polls, bios_key_shift_flags());
        if ((code & 0xFF) == 'q') break;
    }
    dos_close(log_handle);
    return 5;
}
