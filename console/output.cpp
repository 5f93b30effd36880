// The output rules of put_string and print_text: CR, LF, bell, backspace,
// glyphs stored with the current attribute, wrap in the window's right
// column, and scrolling of the window alone.
#include <stdarg.h>

#include "console/console.h"
#include "console/console_state.h"
#include "platform/pc.h"

namespace {

struct output_cursor {
    int x, y;  // absolute, 1-based
};

void scroll_window_if_below(output_cursor* c) {
    if (c->y <= console.bottom) return;
    scroll_window_up(1);
    c->y = console.bottom;
}

void store_cell(int x, int y, uint8_t ch) {
    far_write16(console.video_segment, cell_offset(x, y), (uint16_t)(console.attr << 8 | ch));
}

void emit(output_cursor* c, uint8_t ch) {
    switch (ch) {
    case 13:
        c->x = console.left;
        break;
    case 10:
        c->y++;
        scroll_window_if_below(c);
        break;
    case 7:
        bios_video_teletype(7);
        break;
    case 8:
        if (c->x > console.left) c->x--;
        break;
    default:
        store_cell(c->x, c->y, ch);
        if (c->x >= console.right) {
            c->x = console.left;
            c->y++;
            scroll_window_if_below(c);
        } else {
            c->x++;
        }
        break;
    }
}

output_cursor begin() {
    output_cursor c;
    cursor_get(&c.x, &c.y);
    // A cursor that another program left outside our window is written
    // from the nearest cell inside it, never outside the screen.
    if (c.x < console.left) c.x = console.left;
    if (c.x > console.right) c.x = console.right;
    if (c.y < console.top) c.y = console.top;
    if (c.y > console.bottom) c.y = console.bottom;
    return c;
}

}  // namespace

void put_string(const char* text) {
    output_cursor c = begin();
    for (const char* p = text; *p; ++p) emit(&c, (uint8_t)*p);
    cursor_set(c.x, c.y);
}

void put_char(char ch) {
    output_cursor c = begin();
    emit(&c, (uint8_t)ch);
    cursor_set(c.x, c.y);
}

void print_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    output_cursor c = begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* s = va_arg(args, const char*);
            if (s)
                for (; *s; ++s) emit(&c, (uint8_t)*s);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            emit(&c, '%');
            ++p;
        } else {
            emit(&c, (uint8_t)*p);
        }
    }
    va_end(args);
    cursor_set(c.x, c.y);
}
