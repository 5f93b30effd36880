// Pieces of the menu shell shared between its files: box lines, the clock,
// the commands the two menu loops start, and the help pages' way back.
#pragma once
#include <stdint.h>

// Code page 437 box-drawing characters.
enum : uint8_t {
    double_top_left = 0xC9, double_top_right = 0xBB,
    double_bottom_left = 0xC8, double_bottom_right = 0xBC,
    double_horizontal = 0xCD, double_vertical = 0xBA,
    single_top_left = 0xDA, single_top_right = 0xBF,
    single_bottom_left = 0xC0, single_bottom_right = 0xD9,
    single_horizontal = 0xC4, single_vertical = 0xB3,
};

// One line of a box, `width` characters and a NUL: the two ends, the fill
// between them, and `title` (may be null) starting `title_at` characters
// after the left end. `out` holds width + 1 bytes.
void make_box_line(char* out, int width, uint8_t left, uint8_t fill, uint8_t right,
                   const char* title, int title_at);

// A double-lined menu box of `width` by `lines` with its title in the top
// border, printed line by line from column 1 of the current window. Each
// line is one column narrower than the window, so the cursor never wraps.
void print_double_box(int width, int lines, const char* title);

// An item of a menu: its position in the menu's inner window, its colour.
struct menu_item {
    int x, y;
    int color;
    const char* text;
};
void print_menu_items(const menu_item* items, int count);

// A menu key: the character in both cases (the same code twice for a key
// without case), the command it starts, and whether the menu's rectangle
// is saved first.
struct menu_key {
    uint8_t lower, upper;
    int command;
    bool saves_area;
};
const menu_key* find_menu_key(const menu_key* keys, int count, uint8_t ch);

// The first steps of one pass of a menu loop: counts the pass, makes the
// clock text from the time now, and takes a waiting key.
// Returns the key's table entry, or null for no key or a key not in the
// table (which is taken and has no effect).
const menu_key* take_menu_key(const menu_key* keys, int count, char* clock_text);
// The last step: on every 18th pass, the clock text in brown at column x
// of the clock window's first row, and the cursor left at column rest_x.
void refresh_clock(const char* clock_text, int x, int rest_x);

// "Sat Jul 01 13:05:09 1989" and a line feed: 25 characters and a NUL.
enum { clock_text_size = 26 };
void make_clock_text(char* out);

// Commands of the main menu.
void empty_path_file();
void load_tagger();
void edit_path_file();
void show_path_file();
void dos_shell();
[[noreturn]] void leave_program();

// Commands of the options menu.
void configure_bimodem();
void show_bimodem_syntax();

void close_help_page();
