// The console layer: text window, colours, output rules, cell buffers,
// keyboard, standard output, delays and the command interpreter.
// Coordinates are 1-based and absolute unless said otherwise.
#pragma once
#include <stdint.h>

// A rectangle of the screen, inclusive, as windows and cell buffers take it.
struct screen_rect {
    int left, top, right, bottom;
};

constexpr int rect_cells(screen_rect r) {
    return (r.right - r.left + 1) * (r.bottom - r.top + 1);
}

// The screen the console works on, whole_screen all of it: 80 columns and,
// since the console last took over the display, the rows the BIOS reports
// (0040:0084 plus one, kept within 25 to 50; 25 when it reports none), or
// those console_use_screen gave.
enum { fewest_screen_rows = 25, most_screen_rows = 50 };
int screen_rows();
extern const screen_rect& whole_screen;
// The largest whole screen, for buffers that must hold any of them.
constexpr screen_rect largest_screen = {1, 1, 80, most_screen_rows};

void set_window(int left, int top, int right, int bottom);
void clear_window();
void goto_xy(int x, int y);            // relative to the current window
int where_x();
int where_y();
// The sixteen colours of a text attribute's nibbles (backgrounds take the
// first eight; bit 7 of a foreground given to set_text_color sets blink).
enum text_colour {
    colour_black,
    colour_blue,
    colour_green,
    colour_cyan,
    colour_red,
    colour_magenta,
    colour_brown,
    colour_light_grey,
    colour_dark_grey,
    colour_light_blue,
    colour_light_green,
    colour_light_cyan,
    colour_light_red,
    colour_light_magenta,
    colour_yellow,
    colour_white,
};
// White on red: what did not land or cannot run, in KELVOR and ORBLAX
// alike; no other text of theirs has it.
enum { failure_attr = colour_red * 16 + colour_white };
void set_text_color(int c);
void set_text_background(int c);
void set_text_attr(int a);
int text_attr();                        // the current attribute

// %s takes the next string, %% gives one percent sign; nothing else is a
// directive. Never pass outside text as the format: use put_string for it.
void print_text(const char* format, ...);
void put_string(const char* text);
void put_char(char c);

// Cell buffer: (right-left+1)*(bottom-top+1) cells, character then
// attribute, row by row from the top, left to right.
void save_rect(int left, int top, int right, int bottom, uint8_t* buffer);
void restore_rect(int left, int top, int right, int bottom, const uint8_t* buffer);

inline void set_window(screen_rect r) {
    set_window(r.left, r.top, r.right, r.bottom);
}

inline void save_rect(screen_rect r, uint8_t* buffer) {
    save_rect(r.left, r.top, r.right, r.bottom, buffer);
}

inline void restore_rect(screen_rect r, const uint8_t* buffer) {
    restore_rect(r.left, r.top, r.right, r.bottom, buffer);
}

uint16_t key_ready();                   // next key code without taking it, or 0
uint16_t read_key();
int get_char();                         // extended keys as 0, then the scan code
// Waits for one key and takes all of it. After the 0 of a key without a
// character DOS keeps its scan code for the next console read, whatever
// reads: a wait that any key ends takes it too, so that nothing is left
// for the next prompt.
void take_any_key();
void read_line(char* buffer);           // buffer of 128 bytes
void write_stdout(const char* text);
void write_stdout_line(const char* text);

void delay_ms(unsigned n);

// Runs a command line through COMSPEC; KELVOR's image is swapped out
// while it runs (dos_exec_swapped), and KELVOR comes back to the drive and
// directory it was in.
int run_command(const char* line);
void set_break_check(int flag);

void init_console(int mode);
// Puts the console on the screen the display shows, for a program that
// pops up over another one (init_console first): `rows` rows (2 to 50)
// whose first cell lies `start` bytes into video memory, the cursor that of
// display page `page`, whose BIOS cursor row `row_shift` is screen row 1.
void console_use_screen(int rows, uint16_t start, uint8_t page, uint8_t row_shift);
void set_text_mode(int mode);
void clear_full_screen();
char* fit_to_length(char* s, int n);

// Takes over the display as at a program's first console operation. Each
// program calls it once at its start.
void console_start();
