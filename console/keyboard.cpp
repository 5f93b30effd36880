// Keyboard: BIOS key codes, DOS console input and DOS line input.
#include "console/console.h"
#include "platform/pc.h"

// Ctrl-Break leaves a key code of 0 in the BIOS buffer. It is not a key for
// us: take it out of the way so that the keys behind it come through.
static bool next_real_key(uint16_t* code) {
    while (bios_key_check(code)) {
        if (*code != 0) return true;
        bios_key_read();
    }
    return false;
}

uint16_t key_ready() {
    uint16_t code;
    return next_real_key(&code) ? code : 0;
}

uint16_t read_key() {
    for (;;) {
        uint16_t code = bios_key_read();
        if (code != 0) return code;
    }
}

int get_char() {
    return dos_console_input();
}

void take_any_key() {
    if (get_char() == 0) get_char();
}

void read_line(char* buffer) {
    // DOS keeps at most 127 characters and the carriage return in its line
    // buffer; read past that so the line feed DOS adds is not left behind.
    char line[132];
    int n = dos_read(0, line, sizeof line);
    int kept = 0;
    for (int i = 0; i < n && kept < 127; ++i) {
        if (line[i] == '\r' || line[i] == '\n') break;
        buffer[kept++] = line[i];
    }
    buffer[kept] = 0;
}
