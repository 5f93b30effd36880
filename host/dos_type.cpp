// TYPE over the DOS services.
#include "host/dos_type.h"

#include "platform/pc.h"

namespace {

void put_text(const char* text) {
    int length = 0;
    while (text[length]) ++length;
    dos_write(1, text, (uint16_t)length);
}

}  // namespace

int dos_type_main(int argc, char** argv) {
    if (argc < 2) {
        put_text("Required parameter missing\r\n");
        return 1;
    }
    int file = dos_open(argv[1], dos_open_read);
    if (file < 0) {
        put_text("File not found - ");
        put_text(argv[1]);
        put_text("\r\n");
        return 1;
    }
    char buffer[512];
    // Each LF may gain a CR, so a block of 512 LFs grows to 1024 bytes.
    char shown[2 * sizeof buffer];
    // Lives across reads: when a CR ends one block and its LF opens the next, no second CR is
    // added.
    char last = 0;
    for (int got; (got = dos_read(file, buffer, sizeof buffer)) > 0;) {
        int length = 0;
        bool end = false;
        for (int i = 0; i < got && !end; ++i) {
            char ch = buffer[i];
            if (ch == 0x1A) {
                end = true;
                break;
            }
            if (ch == '\n' && last != '\r') shown[length++] = '\r';
            shown[length++] = ch;
            last = ch;
        }
        // Comes before the end test, so that text ahead of a 0x1A in the same block is still
        // written.
        dos_write(1, shown, (uint16_t)length);
        if (end) break;
    }
    dos_close(file);
    return 0;
}
