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
#include <stdlib.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "host/cp437.h"
#include "host/last_screen.h"
#include "host/locale_charset.h"
#include "host/terminal_signals.h"
#include "host/terminfo_output.h"
#include "host/text_attribute.h"

namespace {

const int screen_rows = 25, screen_columns = 80;

SCREEN* terminal;
bool started;
bool utf8;  // the locale's character set is UTF-8: glyphs go out as Unicode
int colour_levels;  // 16, 8 or 0 (no colour)
// What the terminal shows, char | attribute << 8; -1 unknown.
int shown[screen_rows][screen_columns];
bool message_shown;
long long last_bell_ms = -1000000;

// The terminal bell for the PC's speaker: a sweep of tones would ring it
// hundreds of times a second, so it rings at most this often.
const long long bell_gap_ms = 300;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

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
            short curses_foreground = (short)(terminfo_colour_of_pc(foreground) + (foreground & 8));
            init_pair(pair, curses_foreground, terminfo_colour_of_pc(background));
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
    if (style.blink) look |= A_BLINK;
    if (!utf8) {
        narrow_glyph glyph = terminfo_narrow_glyph(ch);
        chtype shown = (unsigned char)glyph.byte | (glyph.line_drawing ? A_ALTCHARSET : 0);
        mvaddch(row, column, shown | look | (colour_levels ? COLOR_PAIR(pair) : 0));
        return;
    }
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

// The user's locale says what the terminal shows and sends: UTF-8, or a
// set of single bytes (ASCII in the C locale) that no UTF-8 may be sent
// to. A set of several bytes a character other than UTF-8 is refused.
bool choose_locale(std::string* error) {
    setlocale(LC_ALL, "");
    locale_charset charset;
    if (!locale_charset_of_locale(&charset, error)) return false;
    locale_charset_use(charset);
    utf8 = charset.utf8;
    return true;
}

bool child_running;
int mouse_mode;  // pc_terminal_mouse

// xterm's DECSET modes for the reports a program asked for: 1000 clicks,
// 1002 drags too, 1003 every motion; and 1006, SGR's form, which has no
// limit on the coordinates and tells which button was released.
std::string mouse_request(int mode) {
    static const char* const modes[] = {"", "\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h"};
    if (mode <= 0 || mode > 3) return "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";
    return std::string("\x1b[?1003l\x1b[?1002l\x1b[?1000l") + modes[mode] + "\x1b[?1006h";
}

// How to make room where the terminal did not grow when asked: tmux
// cannot be asked, the Linux console needs a smaller font, a window of
// xterm's kind may refuse the request.
struct growing {
    const char* first;
    const char* second;
};

// Only the size that is short is named: the width, the height or both.
growing how_to_grow(bool narrow, bool low) {
    static const char* const tmux_commands[] = {"tmux resize-window -y 25", "tmux resize-window -x 80",
                                                "tmux resize-window -x 80 -y 25"};
    static const char* const console_fonts[] = {"(setfont) for 25 rows,", "(setfont) for 80 columns,",
                                                "(setfont) for 80 x 25,"};
    int which = narrow && low ? 2 : narrow ? 1 : 0;
    const char* type = getenv("TERM");
    if (getenv("TMUX")) return {tmux_commands[which], "(or a larger outer window),"};
    if (type && strncmp(type, "linux", 5) == 0) return {"a smaller console font", console_fonts[which]};
    return {"drag its corner, or in", "xterm: resize -s 25 80,"};
}

// xterm and the terminals that follow it resize their window on
// "CSI 8 ; rows ; columns t"; others ignore it. Only a window that is too
// small is asked, and only to grow.
void ask_for_room() {
    if (!terminal_screen_too_small()) return;
    char request[32];
    snprintf(request, sizeof request, "\x1b[8;%d;%dt", LINES > screen_rows ? LINES : screen_rows,
             COLS > screen_columns ? COLS : screen_columns);
    fputs(request, stdout);
    fflush(stdout);
}

// What a signal handler writes to hand the terminal back: plain
// attributes, a visible cursor, the normal screen, or on a terminal that
// has none the cursor on a fresh line under the PC screen; and what it
// writes to take the terminal again after a stop.
void arm_signals() {
    std::string leave = terminfo_sent("sgr0") + terminfo_sent("rmacs") + terminfo_sent("cnorm");
    if (mouse_mode) leave += mouse_request(0);
    if (!terminfo_string("rmcup").empty())
        leave += terminfo_sent("rmcup");
    else if (LINES > screen_rows)
        leave += terminfo_cursor_to(screen_rows, 0);
    else
        leave += terminfo_cursor_to(LINES - 1, 0) + "\r\n";
    terminal_signals_arm(leave, terminfo_sent("smcup") + terminfo_sent("enacs"));
}

int last_columns, last_rows;

}  // namespace

bool terminal_screen_start(std::string* error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *error = "standard input and output must be a terminal";
        return false;
    }
    if (!choose_locale(error)) return false;
    const char* type_name = getenv("TERM");
    std::string type = std::string("\"") + (type_name ? type_name : "") + "\"";
    // The PC screen is drawn by moving the cursor about: a terminal that
    // cannot (dumb, a printing terminal) is refused before anything is sent.
    // setupterm's status: 1 a printing terminal, 0 no entry or a generic
    // one (too little to go on), -1 no terminfo database at all.
    int found = 0;
    bool known = setupterm(nullptr, STDOUT_FILENO, &found) == OK;
    bool addressable = known && !terminfo_string("cup").empty();
    if (known) del_curterm(cur_term);
    const char* advice = ": run it in a terminal such as xterm, the Linux console, tmux or screen";
    if (!known && found == 0) {
        *error = "cannot use the terminal type " + type +
                 " (no terminfo entry for it, or a generic one that cannot move the cursor)" + advice;
        return false;
    }
    if (!known && found < 0) {
        *error = "cannot use the terminal type " + type + " (no terminfo database found)";
        return false;
    }
    if (!addressable) {
        *error = "the terminal type " + type +
                 " cannot move the cursor (its terminfo entry has no cup), which the PC screen needs" + advice;
        return false;
    }
    terminal = newterm(nullptr, stdout, stdin);
    if (!terminal) {
        *error = "cannot use the terminal type " + type;
        return false;
    }
    set_term(terminal);
    raw();
    noecho();
    nonl();  // Enter arrives as carriage return, as on the PC
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // keys are read by the front end, never by curses
    // Raw, but for the suspend character (Ctrl-Z), which stops the program
    // as it stops any other; Ctrl-C and Ctrl-\ stay keys for the PC.
    termios settings;
    if (tcgetattr(STDIN_FILENO, &settings) == 0) {
        settings.c_lflag |= ISIG;
        settings.c_cc[VINTR] = _POSIX_VDISABLE;
        settings.c_cc[VQUIT] = _POSIX_VDISABLE;
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        def_prog_mode();
    }
    set_up_colours();
    erase();
    refresh();
    forget_shown();
    message_shown = false;
    child_running = false;
    mouse_mode = 0;
    started = true;
    last_columns = COLS;
    last_rows = LINES;
    arm_signals();
    ask_for_room();
    return true;
}

void terminal_screen_stop() {
    if (!started) return;
    terminal_screen_mouse(0);
    started = false;
    std::string left = last_screen_text(utf8, LINES);
    curs_set(1);
    endwin();
    terminal_signals_disarm();
    // Back on the terminal's normal screen: the PC screen stays there.
    fwrite(left.data(), 1, left.size(), stdout);
    fflush(stdout);
    delscreen(terminal);
    terminal = nullptr;
}

void terminal_screen_size(int* width, int* height) {
    *width = last_columns;
    *height = last_rows;
}

bool terminal_screen_too_small() { return LINES < screen_rows || COLS < screen_columns; }

void terminal_screen_draw() {
    if (!started) return;
    if (terminal_screen_too_small()) {
        bool narrow = COLS < screen_columns, low = LINES < screen_rows;
        char size[64], short_by[64];
        snprintf(size, sizeof size, "this terminal is %d x %d:", COLS, LINES);
        int columns_short = screen_columns - COLS, rows_short = screen_rows - LINES;
        if (narrow && low)
            snprintf(short_by, sizeof short_by, "%d column%s and %d row%s short.", columns_short,
                     columns_short == 1 ? "" : "s", rows_short, rows_short == 1 ? "" : "s");
        else if (narrow)
            snprintf(short_by, sizeof short_by, "%d column%s short.", columns_short, columns_short == 1 ? "" : "s");
        else
            snprintf(short_by, sizeof short_by, "%d row%s short.", rows_short, rows_short == 1 ? "" : "s");
        growing how = how_to_grow(narrow, low);
        // While an outside program runs, keys are its own: Ctrl-C would
        // interrupt it, not quit.
        const char* last = child_running ? "(the program in it runs on)." : "or press Ctrl-C to quit.";
        const char* message[] = {"The PC screen needs 80 x 25;", size, short_by, "Make the window larger:",
                                 how.first, how.second, last};
        show_message(message, 7);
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
    last_columns = COLS;
    last_rows = LINES;
    arm_signals();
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

void terminal_screen_follow(int events) {
    if (events & terminal_resized) terminal_screen_resized();
    if (events & terminal_continued) terminal_screen_invalidate();
}

void terminal_screen_bell() {
    if (!started) return;
    long long now = now_ms();
    if (now - last_bell_ms < bell_gap_ms) return;
    last_bell_ms = now;
    beep();
}

void terminal_screen_child_running(bool running) {
    child_running = running;
    if (started && terminal_screen_too_small()) terminal_screen_draw();
}

void terminal_screen_mouse(int mode) {
    if (!started || mode == mouse_mode) return;
    mouse_mode = mode;
    std::string request = mouse_request(mode);
    fputs(request.c_str(), stdout);
    fflush(stdout);
    // A signal that ends the program meanwhile turns the reports off too.
    arm_signals();
}
