// SCREENS.COM, a terminal program's screen for ORBLAX to pop up over in
// the DOSBox sessions of the taller, paged and scrolled screens:
//   SCREENS HOW LIST.TXT n
// HOW: 50 (mode 3 on 400 scan lines, then the 8x8 font: int 10h AX=1112h
// BL=0), 43 (350 scan lines: AX=1201h BL=30h), P1 (mode 3, page 1 shown through
// AH=05h), S (mode 3, the display start moved 30 rows on through CRT
// controller registers 0Ch/0Dh, the BIOS not told), H (moved 30 rows and
// half a row), M1 (mode 1, 40 columns), T (mode 3; type-ahead, below). The
// listing is drawn on the rows shown, all but the last, in light grey on
// black; the cursor goes to column 1 of the last row shown. Then SHOTnA.BIN
// (the cells shown, rows x 160 bytes, then the cursor row, column and shape
// of the active page and the rows), READYn.TXT, every key received logged
// into KEYSn.TXT until q, and SHOTnB.BIN. The screen is left as it is.
// With T, the key s stops the reading: STOPn.TXT is made, and the program
// leaves the BIOS buffer alone (no int 16h, no DOS) until Scroll Lock is
// toggled; it then logs every key that waits, then a line "--", and goes
// on reading keys until q.
//   SCREENS 50 - n  sets the screen up and ends at once (READYn.TXT).
//   SCREENS R - n   writes ROWSn.TXT: "rows mode" of the screen it finds.
//   SCREENS /F FONT8.BIN  the 8x8 character patterns (256 x 8 bytes).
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

void video(uint16_t ax, uint16_t bx, uint16_t cx = 0) {
    biosregs r;
    init_regs(&r);
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    intcall(0x10, &r, nullptr);
}

uint8_t rows() {
    return (uint8_t)(far_read8(0x40, 0x84) + 1);
}

uint8_t active_page() {
    return far_read8(0x40, 0x62);
}

// Byte offset in video memory of the first cell shown.
uint16_t shown_start;

void set_display_start(uint16_t cells) {
    port_out(0x3D4, 0x0C);
    port_out(0x3D5, (uint8_t)(cells >> 8));
    port_out(0x3D4, 0x0D);
    port_out(0x3D5, (uint8_t)cells);
}

bool set_up(const char* how) {
    // The scan lines chosen stay for later mode sets: 350 for 43 lines,
    // else 400 as after start-up.
    bool forty_three = how[0] == '4' && how[1] == '3';
    video(forty_three ? 0x1201 : 0x1202, 0x30);
    video(0x0003, 0);
    if (how[0] == 'M') video(0x0001, 0);
    if (how[0] == '5' || how[0] == '4') {
        video(0x1112, 0);
        // DOSBox 0.74 reports the shape 0607h after the font call but
        // leaves the cursor unseen; set through AH=01h it shows.
        video(0x0100, 0, 0x0607);
    }
    uint16_t page_bytes = far_read16(0x40, 0x4C);
    shown_start = 0;
    if (how[0] == 'P') {
        video(0x0501, 0);
        shown_start = page_bytes;
    }
    if (how[0] == 'S' || how[0] == 'H') {
        uint16_t cells = how[0] == 'S' ? 30 * 80 : 30 * 80 + 40;
        set_display_start(cells);
        shown_start = (uint16_t)(cells * 2);
    }
    return true;
}

void capture(const char* name) {
    static uint8_t shot[50 * 160 + 5];
    uint16_t n = (uint16_t)(rows() * 160);
    for (uint16_t i = 0; i < n; ++i) shot[i] = far_read8(0xB800, (uint16_t)(shown_start + i));
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor(active_page(), &row, &col, &shape);
    shot[n] = row;
    shot[n + 1] = col;
    shot[n + 2] = (uint8_t)(shape >> 8);
    shot[n + 3] = (uint8_t)shape;
    shot[n + 4] = rows();
    int h = dos_create(name);
    dos_write(h, shot, (uint16_t)(n + 5));
    dos_close(h);
}

void draw(const char* list) {
    uint16_t shown_rows = rows();
    uint16_t columns = far_read16(0x40, 0x4A);
    for (uint16_t i = 0; i < shown_rows * columns; ++i)
        far_write16(0xB800, (uint16_t)(shown_start + i * 2), 0x0720);
    static char text[4096];
    int h = dos_open(list, 0);
    int n = h < 0 ? 0 : dos_read(h, text, sizeof text);
    if (h >= 0) dos_close(h);
    int row = 0, col = 0;
    for (int i = 0; i < n && row < shown_rows - 1; ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            ++row;
            col = 0;
            continue;
        }
        if (col < columns)
            far_write16(0xB800, (uint16_t)(shown_start + (row * columns + col) * 2),
                        (uint16_t)(0x0700 | (uint8_t)text[i]));
        ++col;
    }
    // Column 1 of the last row shown: the BIOS counts the row from where it
    // believes the page starts.
    uint16_t page_start = far_read16(0x40, 0x4E);
    uint8_t bios_row = (uint8_t)((shown_start - page_start) / (columns * 2) + shown_rows - 1);
    bios_video_set_cursor(active_page(), bios_row, 0);
}

// Int 10h function 1130h, BH = 3 and 4: ES:BP at the 8x8 patterns of
// characters 0-127 and 128-255.
int write_font(const char* name) {
    static uint8_t font[256 * 8];
    for (int half = 0; half < 2; ++half) {
        biosregs r;
        init_regs(&r);
        r.ax = 0x1130;
        r.bh = (uint8_t)(3 + half);
        intcall(0x10, &r, &r);
        for (uint16_t i = 0; i < 128 * 8; ++i)
            font[half * 128 * 8 + i] = far_read8(r.es, (uint16_t)(r.bp + i));
    }
    int h = dos_create(name);
    if (h < 0) return 1;
    int written = dos_write(h, font, sizeof font);
    dos_close(h);
    return written == (int)sizeof font ? 0 : 1;
}

int write_rows(const char* round) {
    char line[8];
    uint8_t r = rows();
    uint8_t mode = far_read8(0x40, 0x49);
    line[0] = (char)('0' + r / 10);
    line[1] = (char)('0' + r % 10);
    line[2] = ' ';
    line[3] = (char)('0' + mode / 10);
    line[4] = (char)('0' + mode % 10);
    line[5] = '\r';
    line[6] = '\n';
    int h = dos_create(numbered("ROWS", round, ".TXT"));
    dos_write(h, line, 7);
    dos_close(h);
    return 0;
}

void log_line(const char* round, const char* line, uint16_t length) {
    int keys = dos_open(numbered("KEYS", round, ".TXT"), 1);
    dos_seek(keys, 0, 2);
    dos_write(keys, line, length);
    dos_close(keys);
}

void log_key(const char* round, uint16_t code) {
    static const char hex[] = "0123456789ABCDEF";
    char line[6] = {hex[code >> 12], hex[(code >> 8) & 15], hex[(code >> 4) & 15], hex[code & 15], '\r', '\n'};
    log_line(round, line, sizeof line);
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    if (argc < 3) return 1;
    if (argv[1][0] == '/' && (argv[1][1] | 0x20) == 'f') return write_font(argv[2]);
    if (argc < 4) return 1;
    const char* round = argv[3];
    if (argv[1][0] == 'R') return write_rows(round);
    set_up(argv[1]);
    if (argv[2][0] == '-') {
        int ready = dos_create(numbered("READY", round, ".TXT"));
        dos_close(ready);
        return 0;
    }
    draw(argv[2]);
    capture(numbered("SHOT", round, "A.BIN"));
    int keys = dos_create(numbered("KEYS", round, ".TXT"));
    dos_close(keys);
    int ready = dos_create(numbered("READY", round, ".TXT"));
    dos_close(ready);
    bool type_ahead = argv[1][0] == 'T';
    for (;;) {
        uint16_t code = bios_key_read();
        log_key(round, code);
        if ((code & 0xFF) == 'q') break;
        if (!type_ahead || (code & 0xFF) != 's') continue;
        int stopped = dos_create(numbered("STOP", round, ".TXT"));
        dos_close(stopped);
        uint8_t locks = far_read8(0x40, 0x17) & 0x10;
        while ((far_read8(0x40, 0x17) & 0x10) == locks) {
        }
        uint16_t waiting;
        while (bios_key_check(&waiting)) log_key(round, bios_key_read());
        log_line(round, "--\r\n", 4);
        type_ahead = false;
    }
    capture(numbered("SHOT", round, "B.BIN"));
    return 0;
}
