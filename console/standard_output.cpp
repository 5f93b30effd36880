// DOS standard output (handle 1) as a text stream: LF goes out as CR LF.
#include "console/console.h"
#include "platform/pc.h"

void write_stdout(const char* text) {
    char chunk[64];
    int n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') chunk[n++] = '\r';
        chunk[n++] = *p;
        if (n >= (int)sizeof chunk - 2) {
            dos_write(1, chunk, (uint16_t)n);
            n = 0;
        }
    }
    if (n) dos_write(1, chunk, (uint16_t)n);
}

void write_stdout_line(const char* text) {
    write_stdout(text);
    write_stdout("\n");
}
