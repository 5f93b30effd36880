// The console check program. Each stage draws, then waits for a key with
// get_char; a key script captures the screen at every wait. Stages:
//   1 colours   every foreground on every background, blink bit, set_text_attr
//   2 window    wrap in the right column, CR, LF alone, backspace, tab, bell,
//               scrolling of the window only, goto_xy/where_x/where_y,
//               rejected windows and positions
//   3 saved     save_rect, then the rectangle drawn over
//   4 restored  restore_rect of the saved cells
//   5 line      a line typed at read_line, echoed by DOS, printed back
//   6 stdout    write_stdout and write_stdout_line: LF as CR LF, the
//               cell's attribute kept, wrap at column 80, whole-screen scroll
//   7 keys      key_ready skipping a code-0 key, read_key, get_char with an
//               extended key as 0 then the scan code, the scan code left
//               for a line read, take_any_key
//   8 cleared   clear_full_screen with a cyan-on-blue cell under the cursor
//   9 mode 7    set_text_mode(7): monochrome text, video memory at B000
//  10 mode 4    set_text_mode(4): a graphics mode, refused for mode 3
#include "tools/console_check/console_check.h"

#include "console/console.h"

namespace {

char number_buffer[12];
char line_typed[128];

const char* number_text(long n) {
    char* p = number_buffer + sizeof number_buffer - 1;
    *p = 0;
    bool negative = n < 0;
    unsigned long u = negative ? (unsigned long)-n : (unsigned long)n;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    return p;
}

const char hex_digits[] = "0123456789ABCDEF";

const char* hex_text(unsigned v) {
    char* p = number_buffer;
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = hex_digits[(v >> shift) & 15];
    *p = 0;
    return number_buffer;
}

void full_screen(int background, int foreground) {
    set_window(1, 1, 80, 25);
    set_text_background(background);
    set_text_color(foreground);
}

char title_line[81];

// Row 1, padded to 79 characters so that it never scrolls the screen and
// always covers the previous stage's title.
void title(const char* text) {
    const char prefix[] = "Console check: ";
    int n = 0;
    for (const char* p = prefix; *p; ++p) title_line[n++] = *p;
    for (const char* p = text; *p && n < 79; ++p) title_line[n++] = *p;
    title_line[n] = 0;
    fit_to_length(title_line, 79);
    full_screen(1, 15);
    goto_xy(1, 1);
    put_string(title_line);
}

void wait_key() {
    get_char();
}

void stage_colours() {
    full_screen(0, 7);
    clear_window();
    title("colours");
    for (int background = 0; background < 8; ++background) {
        set_window(3, 3 + background, 78, 3 + background);
        for (int foreground = 0; foreground < 16; ++foreground) {
            set_text_background(background);
            set_text_color(foreground);
            print_text("%s ", hex_text((unsigned)text_attr()) + 2);
        }
    }
    full_screen(0, 7);
    goto_xy(3, 12);
    set_text_color(12 + 128);  // bit 7 of the colour sets blink
    print_text("blinking light red %s", hex_text((unsigned)text_attr()));
    set_text_attr(0x4E);
    goto_xy(3, 13);
    print_text("set_text_attr 4E: %s", hex_text((unsigned)text_attr()));
    set_text_background(2);
    goto_xy(3, 14);
    print_text("background 2 keeps the foreground: %s", hex_text((unsigned)text_attr()));
    wait_key();
}

void stage_window() {
    full_screen(0, 7);
    clear_window();
    title("window");
    // A window whose contents scroll while the frame around it stays.
    full_screen(0, 14);
    goto_xy(9, 4);
    put_string("[frame left]");
    goto_xy(42, 4);
    put_string("[frame right]");
    set_window(10, 5, 40, 12);
    set_text_background(3);
    set_text_color(0);
    clear_window();
    put_string("A text longer than the window is wide wraps in its right column.\r\n");
    put_string("CR then LF\r\n");
    put_string("LF alone");
    put_string("\nkeeps the column\r\n");
    put_string("back\b\b\bspace\r\n");
    put_string("tab\there, bell\a\r\n");
    print_text("100%% %s %s\r\n", "formatted", "text");
    put_string("1234567890123456789012345678901");  // exactly the width: wraps
    put_string("after the wrap\r\n");
    put_string("these lines scroll the window\r\n");
    put_string("up, not the screen");
    // A window row filled up to the right column on the bottom row scrolls.
    set_window(50, 5, 59, 7);
    set_text_background(4);
    set_text_color(15);
    clear_window();
    put_string("0123456789abcdefghijABCDEFGHIJ");
    // Rejected: outside the screen, or left > right. The window stays.
    set_window(1, 1, 81, 25);
    set_window(60, 5, 50, 7);
    goto_xy(11, 1);  // outside the 10-column window: ignored
    int x = where_x(), y = where_y();
    goto_xy(2, 2);
    int x2 = where_x(), y2 = where_y();
    full_screen(0, 10);
    goto_xy(1, 15);
    print_text("narrow window after rejects: where %s,", number_text(x));
    print_text("%s; ", number_text(y));
    print_text("goto 2,2 gives %s,", number_text(x2));
    print_text("%s", number_text(y2));
    // A 79-character line on row 25 of the full screen does not scroll it.
    goto_xy(1, 25);
    put_string("A 79-character status line on row 25 leaves the screen in place. ..........");
    put_string("...");
    wait_key();
}

uint8_t saved_cells[20 * 6 * 2];

void stage_saved() {
    title("save_rect, then drawn over");
    full_screen(5, 14);
    goto_xy(20, 18);
    put_string("under the rectangle");
    save_rect(15, 16, 34, 21, saved_cells);
    set_window(15, 16, 34, 21);
    set_text_background(6);
    set_text_color(1);
    clear_window();
    put_string("drawn over the saved cells, wrapping and scrolling the box: 1 2 3 4 5 6 7 8 9");
    full_screen(0, 7);
    wait_key();
}

void stage_restored() {
    title("restore_rect");
    restore_rect(15, 16, 34, 21, saved_cells);
    // Out-of-screen rectangles are ignored.
    save_rect(70, 20, 81, 26, saved_cells);
    restore_rect(0, 0, 5, 5, saved_cells);
    wait_key();
}

int stage_line() {
    full_screen(0, 7);
    clear_window();
    title("read_line");
    // The echo keeps each cell's attribute: paint the prompt row first.
    full_screen(2, 15);
    set_window(1, 4, 80, 5);
    clear_window();
    full_screen(0, 7);
    goto_xy(1, 4);
    set_text_background(2);
    set_text_color(15);
    put_string("Type a line: ");
    read_line(line_typed);
    full_screen(0, 11);
    goto_xy(1, 8);
    print_text("read [%s], ", line_typed);
    int length = 0;
    while (line_typed[length]) ++length;
    print_text("%s characters", number_text(length));
    wait_key();
    return length;
}

void stage_stdout() {
    full_screen(0, 7);
    clear_window();
    title("write_stdout");
    full_screen(4, 14);
    set_window(1, 20, 80, 25);
    clear_window();
    full_screen(0, 7);
    goto_xy(1, 20);
    write_stdout("standard output keeps the cell attribute\n");
    write_stdout_line("a second line, then a long one:");
    write_stdout("0123456789012345678901234567890123456789012345678901234567890123456789"
                 "01234567890123456789 wraps at column 80\n");
    write_stdout("and line feeds below row 25 scroll the whole screen\n");
    write_stdout("one\ntwo\nthree\n");
    wait_key();
}

void stage_keys() {
    full_screen(0, 7);
    clear_window();
    title("keys");
    // The script puts a Ctrl-Break code (0) in front of the next key.
    uint16_t code;
    int polls = 0;
    while ((code = key_ready()) == 0) ++polls;
    full_screen(0, 7);
    goto_xy(1, 3);
    print_text("key_ready %s after ", hex_text(code));
    print_text("%s empty polls; ", number_text(polls));
    print_text("again %s; ", hex_text(key_ready()));
    print_text("read_key %s", hex_text(read_key()));
    goto_xy(1, 4);
    int c1 = get_char();
    int c2 = get_char();
    print_text("get_char of F1: %s ", number_text(c1));
    print_text("%s; ", number_text(c2));
    int c3 = get_char();
    print_text("of a: %s", number_text(c3));
    // DOS keeps the scan code after an extended key's 0 for its next
    // console read: a line read after get_char took only the 0 of Up
    // starts with H; take_any_key takes F1 whole and leaves nothing.
    goto_xy(1, 6);
    get_char();
    read_line(line_typed);
    goto_xy(1, 8);
    print_text("line after the 0 of Up: [%s]", line_typed);
    goto_xy(1, 10);
    take_any_key();
    read_line(line_typed);
    goto_xy(1, 12);
    print_text("line after take_any_key of F1: [%s]", line_typed);
    wait_key();
}

void stage_cleared() {
    full_screen(1, 3);
    goto_xy(40, 12);
    put_string("X");
    goto_xy(40, 12);
    clear_full_screen();
    // The console state is left alone: this goes out in the same colours
    // at the home position.
    put_string("cleared");
    wait_key();
}

void stage_modes() {
    set_text_mode(7);
    full_screen(0, 7);
    goto_xy(1, 1);
    put_string("Console check: mode 7, monochrome text at B000\r\n");
    set_text_attr(0x0F);
    put_string("bright ");
    set_text_attr(0x01);
    put_string("underlined ");
    set_text_attr(0x70);
    put_string("reverse");
    wait_key();
    set_text_mode(4);
    full_screen(0, 7);
    goto_xy(1, 1);
    put_string("Console check: mode 4 asked for, a text mode given");
    wait_key();
    set_text_mode(3);
}

}  // namespace

int console_check_main(int, char**) {
    for (char& c : line_typed) c = 0;
    console_start();
    stage_colours();
    stage_window();
    stage_saved();
    stage_restored();
    int length = stage_line();
    stage_stdout();
    stage_keys();
    stage_cleared();
    stage_modes();
    return length;
}
