// SHOWLIST.COM, the program ORBLAX pops up over in the DOSBox session:
//   SHOWLIST LIST.TXT n
// draws the listing on rows 1-24 (light grey on black, or the colour a
// line names with "@HH " before its text), writes SHOTnA.BIN
// (the 4000 screen bytes, then cursor row, column and shape), announces
// itself in READYn.TXT, and logs every key it receives into KEYSn.TXT as
// four hex digits and a line end until it reads q; then SHOTnB.BIN.
// KEYSn.TXT is closed after each key, so that the host sees every key as
// it arrives (DOSBox holds a file's writes in its own buffer until then).
// The key v also appends the keyboard interrupt's vector, as SSSS:OOOO and
// a line end, to VECTn.TXT: the session sees from it when a resident
// program has given the vector back.
//   SHOWLIST /F FONT.BIN
// writes the display's 8x16 character patterns (256 x 16 bytes, from the
// video BIOS), with which the session reads the characters back out of
// screenshots of the DOSBox window.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

namespace {

char file_name[13];

const char* numbered(const char* prefix, const char* round, const char* suffix) {
    int n = 0;
    for (const char* p = prefix; *p; ++p) file_name[n++] = *p;
    file_name[n++] = round[0];
    for (const char* p = suffix; *p; ++p) file_name[n++] = *p;
    file_name[n] = 0;
    return file_name;
}

void capture(const char* name) {
    uint8_t shot[4000 + 4];
    for (uint16_t i = 0; i < 4000; ++i) shot[i] = far_read8(0xB800, i);
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor(0, &row, &col, &shape);
    shot[4000] = row;
    shot[4001] = col;
    shot[4002] = (uint8_t)(shape >> 8);
    shot[4003] = (uint8_t)shape;
    int h = dos_create(name);
    dos_write(h, shot, sizeof shot);
    dos_close(h);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A line "@HH text" is drawn in attribute HH over the whole row (a
// highlighted line, a coloured listing); any other line in light grey on
// black.
void draw(const char* list) {
    for (uint16_t i = 0; i < 2000; ++i) far_write16(0xB800, (uint16_t)(i * 2), 0x0720);
    char text[2048];
    int h = dos_open(list, 0);
    int n = h < 0 ? 0 : dos_read(h, text, sizeof text);
    if (h >= 0) dos_close(h);
    int row = 0, col = 0;
    uint16_t attr = 0x07;
    for (int i = 0; i < n && row < 24; ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            ++row;
            col = 0;
            attr = 0x07;
            continue;
        }
        if (col == 0 && text[i] == '@' && i + 3 < n && hex_digit(text[i + 1]) >= 0 &&
            hex_digit(text[i + 2]) >= 0 && text[i + 3] == ' ') {
            attr = (uint16_t)(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            for (int c = 0; c < 80; ++c)
                far_write16(0xB800, (uint16_t)((row * 80 + c) * 2), (uint16_t)(attr << 8 | ' '));
            i += 3;
            continue;
        }
        if (col < 80) far_write16(0xB800, (uint16_t)((row * 80 + col) * 2), (uint16_t)(attr << 8 | (uint8_t)text[i]));
        ++col;
    }
    bios_video_set_cursor(0, 24, 0);
}

// Int 10h function 1130h, BH = 6: ES:BP points at the 8x16 patterns.
int write_font(const char* name) {
    biosregs r;
    init_regs(&r);
    r.ax = 0x1130;
    r.bh = 6;
    intcall(0x10, &r, &r);
    uint8_t font[256 * 16];
    for (uint16_t i = 0; i < sizeof font; ++i) font[i] = far_read8(r.es, (uint16_t)(r.bp + i));
    int h = dos_create(name);
    if (h < 0) return 1;
    int written = dos_write(h, font, sizeof font);
    dos_close(h);
    return written == (int)sizeof font ? 0 : 1;
}

void log_keyboard_vector(const char* round) {
    static const char hex[] = "0123456789ABCDEF";
    uint16_t offset = far_read16(0, 9 * 4), segment = far_read16(0, 9 * 4 + 2);
    char line[11];
    for (int i = 0; i < 4; ++i) {
        line[i] = hex[(segment >> (12 - 4 * i)) & 15];
        line[5 + i] = hex[(offset >> (12 - 4 * i)) & 15];
    }
    line[4] = ':';
    line[9] = '\r';
    line[10] = '\n';
    int h = dos_open(numbered("VECT", round, ".TXT"), 1);
    if (h < 0) h = dos_create(numbered("VECT", round, ".TXT"));
    dos_seek(h, 0, 2);
    dos_write(h, line, sizeof line);
    dos_close(h);
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    if (argc < 3) return 1;
    if (argv[1][0] == '/' && (argv[1][1] | 0x20) == 'f') return write_font(argv[2]);
    const char* round = argv[2];
    draw(argv[1]);
    capture(numbered("SHOT", round, "A.BIN"));
    int keys = dos_create(numbered("KEYS", round, ".TXT"));
    int ready = dos_create(numbered("READY", round, ".TXT"));
    dos_close(ready);
    for (;;) {
        uint16_t code = bios_key_read();
        static const char hex[] = "0123456789ABCDEF";
        char line[6] = {hex[code >> 12], hex[(code >> 8) & 15], hex[(code >> 4) & 15], hex[code & 15], '\r', '\n'};
        dos_write(keys, line, sizeof line);
        dos_close(keys);
        if ((code & 0xFF) == 'q') break;
        if ((code & 0xFF) == 'v') log_keyboard_vector(round);
        keys = dos_open(numbered("KEYS", round, ".TXT"), 1);
        dos_seek(keys, 0, 2);
    }
    capture(numbered("SHOT", round, "B.BIN"));
    return 0;
}
