// Box lines for the menus and the help pages.
#include "shell/menu_parts.h"

void make_box_line(char* out, int width, uint8_t left, uint8_t fill, uint8_t right,
                   const char* title, int title_at) {
    out[0] = (char)left;
    for (int i = 1; i < width - 1; ++i) out[i] = (char)fill;
    out[width - 1] = (char)right;
    out[width] = 0;
    if (!title) return;
    for (int i = 0; title[i] && title_at + 1 + i < width - 1; ++i) out[title_at + 1 + i] = title[i];
}
