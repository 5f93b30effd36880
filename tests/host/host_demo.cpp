// A small program of the simulated PC for trying the host front end in a
// terminal: all 256 glyphs, all 128 colour pairs, a box of double lines,
// the BIOS code of every key pressed, a command run on F2, a two-second
// busy delay on F3 with a counter drawn during it. F10 ends it.
#include <stdio.h>

#include "console/console.h"
#include "host/host_run.h"
#include "platform/pc.h"

namespace {

const uint16_t video = 0xB800;

void put_cell(int row, int column, uint8_t ch, uint8_t attribute) {
    far_write16(video, (uint16_t)((row * 80 + column) * 2), (uint16_t)(attribute << 8 | ch));
}

void put_text(int row, int column, const char* text, uint8_t attribute) {
    for (; *text && column < 80; ++text, ++column) put_cell(row, column, (uint8_t)*text, attribute);
}

const char hex[] = "0123456789ABCDEF";

void draw() {
    bios_video_scroll_up(0, 0x07, 0, 0, 24, 79);
    for (int column = 0; column < 80; ++column) put_cell(0, column, ' ', 0x1F);
    put_text(0, 1, "host demo   F2 runs a command   F3 busy 2 s   F10 quits", 0x1F);
    // The glyphs: row = high digit, column = low digit.
    for (int i = 0; i < 16; ++i) {
        put_cell(2, 3 + i * 2, (uint8_t)hex[i], 0x0E);
        put_cell(3 + i, 1, (uint8_t)hex[i], 0x0E);
        for (int j = 0; j < 16; ++j) put_cell(3 + i, 3 + j * 2, (uint8_t)(i * 16 + j), 0x07);
    }
    // The colours: background down, foreground across, in a double box.
    put_cell(2, 39, 0xC9, 0x0F);
    put_cell(2, 72, 0xBB, 0x0F);
    put_cell(11, 39, 0xC8, 0x0F);
    put_cell(11, 72, 0xBC, 0x0F);
    for (int column = 40; column < 72; ++column) {
        put_cell(2, column, 0xCD, 0x0F);
        put_cell(11, column, 0xCD, 0x0F);
    }
    for (int background = 0; background < 8; ++background) {
        put_cell(3 + background, 39, 0xBA, 0x0F);
        put_cell(3 + background, 72, 0xBA, 0x0F);
        for (int foreground = 0; foreground < 16; ++foreground) {
            uint8_t attribute = (uint8_t)(background << 4 | foreground);
            put_cell(3 + background, 40 + foreground * 2, (uint8_t)hex[foreground], attribute);
            put_cell(3 + background, 41 + foreground * 2, 0x18, attribute);
        }
    }
    put_text(13, 40, "\x18\x19\x1a\x1b arrows  \xb0\xb1\xb2\xdb shades", 0x0A);
    put_text(21, 1, "last key:", 0x07);
}

void show_key(uint16_t code, int count) {
    char text[40];
    snprintf(text, sizeof text, "0x%04X  (%d keys)   ", code, count);
    put_text(21, 11, text, 0x0F);
    // Every key also goes in the history row, scrolled left.
    for (int column = 1; column < 72; ++column)
        put_cell(22, column, far_read8(video, (uint16_t)((22 * 80 + column + 7) * 2)), 0x07);
    snprintf(text, sizeof text, "%04X   ", code);
    put_text(22, 72, text, 0x07);
    bios_video_set_cursor(0, 21, 11);
}

int host_demo_main(int, char**) {
    draw();
    bios_video_set_cursor(0, 21, 11);
    int count = 0;
    for (;;) {
        uint16_t code = bios_key_read();
        ++count;
        show_key(code, count);
        if (code == 0x4400) return 0;
        if (code == 0x3C00) {
            run_command("echo; echo '  a command of the host shell; Enter goes back'; read line");
        }
        if (code == 0x3D00) {
            for (int tenth = 0; tenth < 20; ++tenth) {
                char text[20];
                snprintf(text, sizeof text, "busy %2d", tenth);
                put_text(19, 1, text, 0x4F);
                uint32_t start = bios_ticks();
                while (bios_ticks() - start < 2) {
                }
            }
            put_text(19, 1, "done   ", 0x07);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return host_run(host_demo_main, argc, argv); }
