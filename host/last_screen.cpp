// Writing the last PC screen in the terminal's own terms.
#include "host/last_screen.h"

#include "platform/sim/sim_pc.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include "host/cp437.h"
#include "host/terminfo_output.h"
#include "host/text_attribute.h"

namespace {

const int screen_rows = 25, screen_columns = 80;

// The colours of a cell in the terminal's own terms, for writing the last
// screen out after curses has let the terminal go.
std::string style_sequence(uint8_t attribute, bool monochrome) {
    text_style style = text_attribute_style(attribute, monochrome);
    std::string sequence = terminfo_sent("sgr0");
    int colours = tigetnum("colors");
    std::string foreground = terminfo_string("setaf"), background = terminfo_string("setab");
    bool bright = style.foreground & 8;
    if (colours >= 8 && !foreground.empty() && !background.empty()) {
        int fore = terminfo_colour_of_pc(style.foreground) + (colours >= 16 && bright ? 8 : 0);
        sequence += terminfo_padded(tiparm(foreground.c_str(), fore));
        sequence += terminfo_padded(tiparm(background.c_str(), terminfo_colour_of_pc(style.background)));
        if (colours >= 16) bright = false;
    } else if (style.background) {
        sequence += terminfo_sent("rev");
    }
    if (bright) sequence += terminfo_sent("bold");
    if (style.underline) sequence += terminfo_sent("smul");
    if (style.blink) sequence += terminfo_sent("blink");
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

}  // namespace

std::string last_screen_text(bool utf8, int terminal_rows) {
    std::string text;
    uint8_t mode = sim_video_mode() & 0x7F;
    if (!(mode <= 3 || mode == 7)) return text;
    bool monochrome = mode == 7;
    int page = sim_active_page();
    int row_ends[screen_rows];
    int rows = rows_in_use(page, monochrome, row_ends);
    std::string plain = terminfo_sent("sgr0");
    if (terminfo_string("rmcup").empty()) {
        text += plain;
        if (rows < terminal_rows) return text + terminfo_cursor_to(rows, 0);
        return text + terminfo_cursor_to(terminal_rows - 1, 0) + "\r\n";
    }
    if (!utf8) text += terminfo_sent("enacs");
    for (int row = 0; row < rows; ++row) {
        int shown_attribute = -1;
        bool drawing = false;  // in the terminal's line-drawing set
        for (int column = 0; column < row_ends[row]; ++column) {
            uint8_t attribute = sim_attr(row, column, page);
            uint8_t ch = sim_char(row, column, page);
            if (attribute != shown_attribute) {
                if (drawing) text += terminfo_sent("rmacs");
                drawing = false;
                text += style_sequence(attribute, monochrome);
                shown_attribute = attribute;
            }
            if (utf8) {
                add_utf8(&text, cp437_to_unicode(ch));
                continue;
            }
            narrow_glyph glyph = terminfo_narrow_glyph(ch);
            if (glyph.line_drawing != drawing) text += terminfo_sent(glyph.line_drawing ? "smacs" : "rmacs");
            drawing = glyph.line_drawing;
            text += glyph.byte;
        }
        if (drawing) text += terminfo_sent("rmacs");
        text += plain + "\r\n";
    }
    return text;
}

