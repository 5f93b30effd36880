// PgUp, End and find in the list view: each finds the start of the page it
// shows (from the table of page starts, or by a scan of the listing), goes
// there and lets show_page read the page, so that a page reached this way
// is drawn, tagged and paged on exactly like one reached with ENTER.
#include "picking/list_navigation.h"

#include "console/console.h"
#include "picking/list_page.h"
#include "picking/listing_scan.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"

namespace {

enum { find_text_limit = 40, bar_width = 79 };

const char find_prompt[] = "Find ==>> ";
const char not_found_message[] = "===>> not found <<=>> any key <<===";

// Text over the help bar's row, blanks to its end; the cursor after the text.
void show_on_bar_row(const char* text) {
    set_window(whole_screen);
    goto_xy(1, help_bar_row());
    set_text_color(help_bar_colour);
    put_string(text);
    for (int n = text_length(text); n < bar_width; ++n) put_char(' ');
    goto_xy(text_length(text) + 1, help_bar_row());
}

// The help bar back, the colours the next page is cleared in, and the
// cursor where the key loop left it.
void back_to_keys(int attr) {
    set_window(whole_screen);
    draw_help_bar();
    set_text_attr(attr);
    set_window(1, 1, 80, list_window_rows());
    goto_xy(1, view.cursor_row);
}

// A message on the help bar's row until the next key, which is left for
// the key loop: it then does what it always does.
void tell(const char* message) {
    show_on_bar_row(message);
    while (!key_ready()) {
    }
}

// The text to find, typed on the help bar's row; false when ESC or an empty ENTER
// gives up.
bool ask_text(char* text) {
    const int column = sizeof find_prompt;
    show_on_bar_row(find_prompt);
    int n = 0;
    for (;;) {
        int c = get_char();
        if (c == 0) {
            get_char();  // a key without a character: its scan code
        } else if (c == 27) {
            return false;
        } else if (c == 13) {
            text[n] = 0;
            return n > 0;
        } else if (c == 8) {
            if (n > 0) {
                --n;
                goto_xy(column + n, help_bar_row());
                put_char(' ');
                goto_xy(column + n, help_bar_row());
            }
        } else if (c >= ' ' && c != 0x7F && n < find_text_limit) {
            text[n++] = (char)c;
            put_char((char)c);
        }
    }
}

void show_page_at(page_start at) {
    go_to(at);
    show_page();
}

// Where the line after the one on the cursor's row starts, with its state:
// row i of the page holds its line i. Below the page's last line, where
// the page ends.
page_start line_after_cursor(page_start page_end) {
    go_to(shown_page_start());
    for (int row = 1; row <= view.cursor_row; ++row)
        if (row > view.page_line_count || !skip_shown_line()) return page_end;
    return listing_position();
}

}  // namespace

bool show_page_before() {
    page_start before;
    // Beyond the table the page before is the one that ends where this one
    // begins, found by reading from the top.
    if (!take_page_before(&before)) before = start_of_lines_before(shown_page_start().offset);
    next_page_goes_back();
    show_page_at(before);
    return true;
}

bool show_last_page() {
    show_page_at(start_of_lines_before(end_of_listing()));
    return true;
}

bool find_and_show() {
    int attr = text_attr();
    page_start page_end = listing_position();
    char text[find_text_limit + 1];
    if (!ask_text(text)) {
        back_to_keys(attr);
        return false;
    }
    page_start at = find_in_listing(line_after_cursor(page_end), text);
    if (at.offset < 0) {
        go_to(page_end);
        tell(not_found_message);
    }
    back_to_keys(attr);
    if (at.offset < 0) return false;
    show_page_at(at);
    return true;
}
