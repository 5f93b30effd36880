// The child that platform_check runs through EXEC: records its arguments
// in CHILD.TXT and ends with status 7.
#include "platform/pc.h"

extern "C" int program_main(int argc, char** argv) {
    int h = dos_create("CHILD.TXT");
    for (int i = 0; i < argc; ++i) {
        const char* s = argv[i];
        uint16_t n = 0;
        while (s[n]) ++n;
        dos_write(h, s, n);
        dos_write(h, "\r\n", 2);
    }
    dos_close(h);
    return 7;
}
