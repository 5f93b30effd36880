// Drawing the model's text screen with ncursesw.
#include "host/terminal_screen.h"

// The simulator's header first: term.h defines macros named like common
// words (lines, columns) that would rewrite its declarations.
#include "platform/bios_data.h"
#include "platform/sim/sim_pc.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include "host/cp437.h"
#include "host/cp437_narrow.h"
#include "host/terminal_signals.h"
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

// The byte a terminal that is not UTF-8 shows for glyph ch: the character
// of the locale's own set when it has one (ISO 8859-1 has the accented
// letters), the terminal's line drawing (acsc) for boxes, or ASCII.
bool locale_byte(uint32_t code_point, char* byte) {
    if (code_point < 0x80) {
        *byte = (char)code_point;
        return true;
    }
    char bytes[MB_LEN_MAX];
    mbstate_t state = {};
    size_t length = wcrtomb(bytes, (wchar_t)code_point, &state);
    if (length != 1) return false;
    *byte = bytes[0];
    return true;
}

chtype narrow_glyph(uint8_t ch) {
    cp437_narrow shown = cp437_narrow_of(ch);
    if (shown.acs && (NCURSES_ACS(shown.acs) & A_ALTCHARSET)) return NCURSES_ACS(shown.acs);
    char byte;
    if (ch >= 0x80 && !shown.acs && locale_byte(cp437_to_unicode(ch), &byte)) return (unsigned char)byte;
    return (unsigned char)shown.ascii;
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
    if (!utf8) {
        mvaddch(row, column, narrow_glyph(ch) | look | (colour_levels ? COLOR_PAIR(pair) : 0));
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

// The user's locale says what the terminal shows: UTF-8, or a set of
// single bytes (ASCII in the C locale) that no UTF-8 may be sent to.
void choose_locale() {
    setlocale(LC_ALL, "");
    utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// How to make room where the terminal did not grow when asked: tmux
// cannot be asked, the Linux console needs a smaller font, a window of
// xterm's kind may refuse the request.
struct growing {
    const char* first;
    const char* second;
};

const growing& how_to_grow() {
    static const growing in_tmux = {"tmux resize-window -y 25", "(or a larger outer window),"};
    static const growing on_console = {"a smaller console font", "(setfont) for 25 rows,"};
    static const growing in_a_window = {"drag its corner, or in", "xterm: resize -s 25 80,"};
    const char* type = getenv("TERM");
    if (getenv("TMUX")) return in_tmux;
    if (type && strncmp(type, "linux", 5) == 0) return on_console;
    return in_a_window;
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

std::string capability(const char* name) {
    char* text = tigetstr(name);
    return text && text != (char*)-1 ? text : "";
}

std::string collected;

int collect_byte(int byte) {
    collected += (char)byte;
    return byte;
}

// A terminfo string as it goes to the terminal: through tputs, so that
// its padding ("$<5>" in vt100's) becomes the pad characters the terminal
// needs, or nothing, and is never written as text.
std::string padded(const std::string& text) {
    collected.clear();
    if (!text.empty()) tputs(text.c_str(), 1, collect_byte);
    std::string result;
    result.swap(collected);
    return result;
}

std::string sent(const char* name) { return padded(capability(name)); }

std::string cursor_to(int row, int column) {
    std::string move = capability("cup");
    return move.empty() ? "" : padded(tiparm(move.c_str(), row, column));
}

// The colours of a cell in the terminal's own terms, for writing the last
// screen out after curses has let the terminal go.
std::string style_sequence(uint8_t attribute, bool monochrome) {
    text_style style = text_attribute_style(attribute, monochrome);
    std::string sequence = sent("sgr0");
    int colours = tigetnum("colors");
    std::string foreground = capability("setaf"), background = capability("setab");
    bool bright = style.foreground & 8;
    if (colours >= 8 && !foreground.empty() && !background.empty()) {
        int fore = curses_colour[style.foreground & 7] + (colours >= 16 && bright ? 8 : 0);
        sequence += padded(tiparm(foreground.c_str(), fore));
        sequence += padded(tiparm(background.c_str(), curses_colour[style.background & 7]));
        if (colours >= 16) bright = false;
    } else if (style.background) {
        sequence += sent("rev");
    }
    if (bright) sequence += sent("bold");
    if (style.underline) sequence += sent("smul");
    return sequence;
}

void add_utf8(std::string* text, uint32_t code_point) {
    if (code_point < 0x80) {
        *text += (char)code_point;
    } else if (code_point < 0x800) {
        *text += (char)(0xC0 | code_point >> 6);
        *text += (char)(0x80 | (code_point & 0x3F));
    } else {
        *text += (char)(0xE0 | code_point >> 12);
        *text += (char)(0x80 | (code_point >> 6 & 0x3F));
        *text += (char)(0x80 | (code_point & 0x3F));
    }
}

bool blank_cell(uint8_t ch, uint8_t attribute, bool monochrome) {
    text_style style = text_attribute_style(attribute, monochrome);
    return (ch == 0 || ch == ' ' || ch == 0xFF) && style.background == 0 && !style.underline;
}

// How many rows of the PC screen are in use when the program ends: down
// to the last one with something on it or the one above the cursor,
// whichever is lower, so that the shell's prompt comes where DOS's would.
// row_ends gets each row's length without the blanks at its end.
int rows_in_use(int page, bool monochrome, int* row_ends) {
    int cursor_row = 0, cursor_column = 0;
    sim_cursor(&cursor_row, &cursor_column, page);
    int rows = cursor_row < screen_rows ? cursor_row : screen_rows;
    int mode_columns = sim_memory()[0x44A];  // 0040:004A, the mode's columns
    if (mode_columns > screen_columns) mode_columns = screen_columns;
    for (int row = 0; row < screen_rows; ++row) {
        row_ends[row] = 0;
        for (int column = 0; column < mode_columns; ++column)
            if (!blank_cell(sim_char(row, column, page), sim_attr(row, column, page), monochrome))
                row_ends[row] = column + 1;
        if (row_ends[row] > 0 && row + 1 > rows) rows = row + 1;
    }
    return rows;
}

// What to write once curses has let the terminal go, so that the PC screen
// as the program left it stays on the terminal's normal screen. A terminal
// with an alternate screen (xterm) gets the rows in use written out with
// their colours; on one without (the Linux console) the PC screen is still
// there as curses drew it, and only the cursor goes under it.
std::string last_screen() {
    std::string text;
    uint8_t mode = sim_video_mode() & 0x7F;
    if (!(mode <= 3 || mode == 7)) return text;
    bool monochrome = mode == 7;
    int page = sim_active_page();
    int row_ends[screen_rows];
    int rows = rows_in_use(page, monochrome, row_ends);
    std::string plain = sent("sgr0");
    if (capability("rmcup").empty()) {
        text += plain;
        if (rows < LINES) return text + cursor_to(rows, 0);
        return text + cursor_to(LINES - 1, 0) + "\r\n";
    }
    if (!utf8) text += sent("enacs");
    for (int row = 0; row < rows; ++row) {
        int shown_attribute = -1;
        bool drawing = false;  // in the terminal's line-drawing set
        for (int column = 0; column < row_ends[row]; ++column) {
            uint8_t attribute = sim_attr(row, column, page);
            uint8_t ch = sim_char(row, column, page);
            if (attribute != shown_attribute) {
                if (drawing) text += sent("rmacs");
                drawing = false;
                text += style_sequence(attribute, monochrome);
                shown_attribute = attribute;
            }
            if (utf8) {
                add_utf8(&text, cp437_to_unicode(ch));
                continue;
            }
            chtype glyph = narrow_glyph(ch);
            bool line_drawing = glyph & A_ALTCHARSET;
            if (line_drawing != drawing) text += sent(line_drawing ? "smacs" : "rmacs");
            drawing = line_drawing;
            text += (char)(glyph & A_CHARTEXT);
        }
        if (drawing) text += sent("rmacs");
        text += plain + "\r\n";
    }
    return text;
}

// What a signal handler writes to hand the terminal back: plain
// attributes, a visible cursor, the normal screen, or on a terminal that
// has none the cursor on a fresh line under the PC screen; and what it
// writes to take the terminal again after a stop.
void arm_signals() {
    std::string leave = sent("sgr0") + sent("rmacs") + sent("cnorm");
    if (!capability("rmcup").empty())
        leave += sent("rmcup");
    else if (LINES > screen_rows)
        leave += cursor_to(screen_rows, 0);
    else
        leave += cursor_to(LINES - 1, 0) + "\r\n";
    terminal_signals_arm(leave, sent("smcup") + sent("enacs"));
}

int last_columns, last_rows;

}  // namespace

bool terminal_screen_start(std::string* error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *error = "standard input and output must be a terminal";
        return false;
    }
    choose_locale();
    const char* type_name = getenv("TERM");
    std::string type = std::string("\"") + (type_name ? type_name : "") + "\"";
    // The PC screen is drawn by moving the cursor about: a terminal that
    // cannot (dumb, a printing terminal) is refused before anything is sent.
    // setupterm's status: 1 a printing terminal, 0 no entry or a generic
    // one (too little to go on), -1 no terminfo database at all.
    int found = 0;
    bool known = setupterm(nullptr, STDOUT_FILENO, &found) == OK;
    bool addressable = known && !capability("cup").empty();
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
    started = true;
    last_columns = COLS;
    last_rows = LINES;
    arm_signals();
    ask_for_room();
    return true;
}

void terminal_screen_stop() {
    if (!started) return;
    started = false;
    std::string left = last_screen();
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
        char size[40];
        snprintf(size, sizeof size, "this terminal is %d x %d.", COLS, LINES);
        const growing& how = how_to_grow();
        const char* message[] = {"The PC screen needs 80 x 25;", size, "Make the window larger:",
                                 how.first, how.second, "or press Ctrl-C to quit."};
        show_message(message, 6);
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
