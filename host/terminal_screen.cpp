// Drawing the model's text screen with ncursesw.
#include "host/terminal_screen.h"

// The simulator's header first: term.h defines macros named like common
// words (lines, columns) that would rewrite its declarations.
#include "platform/bios_data.h"
#include "platform/sim/sim_pc.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include "host/cp437.h"
#include "host/terminal_signals.h"
#include "host/text_attribute.h"

namespace {

const int screen_rows = 25, screen_columns = 80;

SCREEN* terminal;
bool started;
int colour_levels;  // 16, 8 or 0 (no colour)
// What the terminal shows, char | attribute << 8; -1 unknown.
int shown[screen_rows][screen_columns];
bool message_shown;

// PC colour order (blue 1, red 4) to curses order (red 1, blue 4).
const short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair 0 is fixed to the terminal's white on black: give it PC colour 7 on
// 0, the commonest cell, and number the rest around it.
short pair_of(int foreground, int background) {
    if (colour_levels == 16) return (short)(background * 16 + (foreground ^ 7));
    return (short)(background * 8 + ((foreground & 7) ^ 7));
}

void set_up_colours() {
    colour_levels = 0;
    if (!has_colors() || start_color() != OK) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        colour_levels = 16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colour_levels = 8;
    else
        return;
    for (int background = 0; background < 8; ++background)
        for (int foreground = 0; foreground < colour_levels; ++foreground) {
            short pair = pair_of(foreground, background);
            if (pair == 0) continue;
            short curses_foreground = (short)(curses_colour[foreground & 7] + (foreground & 8));
            init_pair(pair, curses_foreground, curses_colour[background]);
        }
}

void forget_shown() {
    for (auto& row : shown)
        for (int& cell : row) cell = -1;
}

void draw_cell(int row, int column, uint8_t ch, uint8_t attribute, bool monochrome) {
    text_style style = text_attribute_style(attribute, monochrome);
    attr_t look = A_NORMAL;
    short pair = 0;
    if (colour_levels) {
        pair = pair_of(style.foreground, style.background);
        if (colour_levels == 8 && (style.foreground & 8)) look |= A_BOLD;
    } else {
        if (style.background) look |= A_REVERSE;
        if (style.foreground & 8) look |= A_BOLD;
    }
    if (style.underline) look |= A_UNDERLINE;
    wchar_t text[2] = {(wchar_t)cp437_to_unicode(ch), 0};
    cchar_t cell;
    setcchar(&cell, text, look, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

// Short lines, so that the message fits a terminal of any usable size.
void show_message(const char* const* text, int count) {
    erase();
    attrset(A_NORMAL);
    for (int i = 0; i < count && i < LINES; ++i) mvaddnstr(i, 0, text[i], COLS > 0 ? COLS : 80);
    move(0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    forget_shown();
    message_shown = true;
}

// The hardware cursor: hidden when the BIOS cursor shape has bit 5 of the
// start line set (the usual way to switch it off), or when it is off the
// screen.
void place_cursor(int page) {
    int row = 0, column = 0;
    sim_cursor(&row, &column, page);
    const uint8_t* memory = sim_memory();
    // The shape word's high byte is the start line.
    uint8_t start_line = memory[bios_data_segment * 16 + bda_cursor_shape + 1];
    bool visible = !(start_line & 0x20) && row >= 0 && row < screen_rows && column >= 0 &&
                   column < screen_columns;
    curs_set(visible ? 1 : 0);
    if (visible) move(row, column);
}

// A UTF-8 locale is what lets the glyphs out; the terminal's own locale if
// it is one, otherwise C.UTF-8.
void choose_locale() {
    setlocale(LC_ALL, "");
    if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

bool terminal_screen_start(std::string* error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *error = "standard input and output must be a terminal";
        return false;
    }
    choose_locale();
    terminal_signals_install();
    terminal = newterm(nullptr, stdout, stdin);
    if (!terminal) {
        terminal_signals_remove();
        const char* type = getenv("TERM");
        *error = std::string("cannot use the terminal type \"") + (type ? type : "") + "\"";
        return false;
    }
    set_term(terminal);
    raw();
    noecho();
    nonl();  // Enter arrives as carriage return, as on the PC
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // keys are read by the front end, never by curses
    set_up_colours();
    erase();
    refresh();
    forget_shown();
    message_shown = false;
    started = true;
    // What a signal handler writes to hand the terminal back: leave the
    // alternate screen, plain attributes, a visible cursor.
    std::string leave, enter;
    const char* names_leave[] = {"sgr0", "cnorm", "rmcup"};
    for (const char* name : names_leave) {
        char* capability = tigetstr(name);
        if (capability && capability != (char*)-1) leave += capability;
    }
    char* capability = tigetstr("smcup");
    if (capability && capability != (char*)-1) enter = capability;
    terminal_signals_arm(leave.c_str(), enter.c_str());
    return true;
}

void terminal_screen_stop() {
    if (!started) return;
    started = false;
    curs_set(1);
    endwin();
    delscreen(terminal);
    terminal = nullptr;
    terminal_signals_remove();
}

bool terminal_screen_too_small() { return LINES < screen_rows || COLS < screen_columns; }

void terminal_screen_draw() {
    if (!started) return;
    if (terminal_screen_too_small()) {
        char size[40];
        snprintf(size, sizeof size, "this terminal is %d x %d.", COLS, LINES);
        const char* message[] = {"The PC screen needs 80 x 25;", size, "Make the window larger,",
                               "or press Ctrl-C to quit."};
        show_message(message, 4);
        return;
    }
    if (message_shown) {
        erase();
        message_shown = false;
    }
    uint8_t mode = sim_video_mode() & 0x7F;
    int page = sim_active_page();
    bool monochrome = mode == 7;
    bool text_mode = mode <= 3 || mode == 7;
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            uint8_t ch = text_mode ? sim_char(row, column, page) : 0;
            uint8_t attribute = text_mode ? sim_attr(row, column, page) : 0;
            int cell = ch | attribute << 8;
            if (shown[row][column] == cell) continue;
            draw_cell(row, column, ch, attribute, monochrome);
            shown[row][column] = cell;
        }
    if (text_mode)
        place_cursor(page);
    else
        curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
}

void terminal_screen_resized() {
    if (!started) return;
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    terminal_screen_invalidate();
}

void terminal_screen_invalidate() {
    if (!started) return;
    clearok(curscr, TRUE);
    erase();
    forget_shown();
    message_shown = false;
    terminal_screen_draw();
}

void terminal_screen_hand_over() {
    if (!started) return;
    def_prog_mode();
    curs_set(1);
    endwin();
    fflush(stdout);
}

void terminal_screen_take_back() {
    if (!started) return;
    reset_prog_mode();
    refresh();
    terminal_screen_resized();  // the child may have seen the window change
}
