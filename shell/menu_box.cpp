// What the two menus draw and do alike: the double-lined box, the item
// table, the key table and the steps of a loop pass around a command.
#include "console/console.h"
#include "shell/menu_parts.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

void print_double_box(int width, int lines, const char* title) {
    // Room for 80 characters and the NUL; a wider box is not drawn at all.
    char line[81];
    if (width > 80) return;
    for (int i = 1; i <= lines; ++i) {
        if (i == 1)
            make_box_line(line, width, double_top_left, double_horizontal, double_top_right, title, 3);
        else if (i == lines)
            make_box_line(line, width, double_bottom_left, double_horizontal, double_bottom_right,
                          nullptr, 0);
        else
            make_box_line(line, width, double_vertical, ' ', double_vertical, nullptr, 0);
        // The lines carry no line end, so each is placed by its own goto_xy.
        goto_xy(1, i);
        put_string(line);
    }
}

void print_menu_items(const menu_item* items, int count) {
    for (int i = 0; i < count; ++i) {
        goto_xy(items[i].x, items[i].y);
        set_text_color(items[i].color);
        put_string(items[i].text);
    }
}

const menu_key* find_menu_key(const menu_key* keys, int count, uint8_t ch) {
    // Zero never matches, whatever the table holds.
    if (ch == 0) return nullptr;
    for (int i = 0; i < count; ++i)
        if (ch == keys[i].lower || ch == keys[i].upper) return &keys[i];
    return nullptr;
}

const menu_key* take_menu_key(const menu_key* keys, int count, char* clock_text) {
    ++shell.clock_pass_count;
    make_clock_text(clock_text);
    // Tested before read_key, so a pass without a key goes straight on to the clock.
    if (key_ready() == 0) return nullptr;
    return find_menu_key(keys, count, (uint8_t)(read_key() & 0xFF));
}

void refresh_clock(const char* clock_text, int x, int rest_x) {
    // Passes 1 to 17 leave here; the 18th prints and starts the count again. options_menu_loop
    // tests the same 18 to set the background first, so both must agree.
    if (shell.clock_pass_count < 18) return;
    goto_xy(x, 1);
    set_text_color(clock_colour);
    put_string(clock_text);
    // The clock text ends in a line feed, so the cursor is brought back to row 1.
    goto_xy(rest_x, 1);
    shell.clock_pass_count = 0;
}
