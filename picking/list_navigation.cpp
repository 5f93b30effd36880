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
#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

enum { find_text_limit = 40, bar_width = 79, patience_ticks = 10, escape_key = 27 };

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

// A long scan of the listing (End, find, PgUp from far back): the key's
// tick, and once half a second has gone by the percentage of the file
// passed shown on the help bar's row, and ESC taken.
struct long_work_state {
    uint32_t started;
    int32_t per_cent_bytes;  // a hundredth of the listing, at least 1
    int8_t shown;            // the percentage on the row, -1 while nothing is shown
    bool stopped;
};
long_work_state work;

bool go_on(int32_t offset) {
    if (work.stopped) return false;
    if (work.shown < 0 && bios_ticks() - work.started < patience_ticks) return true;
    uint16_t code;
    if (bios_key_check(&code) && (code & 0xFF) == escape_key) {
        bios_key_read();
        work.stopped = true;
        return false;
    }
    int per_cent = (int)(offset / work.per_cent_bytes);
    if (per_cent > 99) per_cent = 99;
    if (per_cent != work.shown) {
        // The whole row once, then only its two digits.
        char text[] = "===>> 00% <<=>> ESC-STOPS <<===";
        text[6] = (char)('0' + per_cent / 10);
        text[7] = (char)('0' + per_cent % 10);
        int attr = text_attr();
        if (work.shown < 0) {
            show_on_bar_row(text);
        } else {
            goto_xy(7, help_bar_row());
            text[8] = 0;
            put_string(text + 6);
            goto_xy((int)sizeof text, help_bar_row());  // after the text, as the whole row leaves it
        }
        set_text_attr(attr);
        work.shown = (int8_t)per_cent;
    }
    return true;
}

void begin_long_work() {
    int32_t size = view.listing_file ? file_size(view.listing_file) : 0;
    work = {bios_ticks(), size / 100 + 1, -1, false};
    watch_scans(go_on);
}

// After the scan: the help bar back where the percentage stood, and false
// when ESC stopped it: the listing back at the end of the page on the
// screen, the cursor on its row.
bool end_long_work(page_start page_end, int attr) {
    watch_scans(nullptr);
    if (work.shown >= 0) back_to_keys(attr);
    if (!work.stopped) return true;
    go_to(page_end);
    back_to_keys(attr);
    return false;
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
    if (!take_page_before(&before)) {
        int attr = text_attr();
        page_start page_end = listing_position();
        begin_long_work();
        before = start_of_lines_before(shown_page_start().offset);
        if (!end_long_work(page_end, attr)) return false;
    }
    next_page_goes_back();
    show_page_at(before);
    return true;
}

bool show_last_page() {
    int attr = text_attr();
    page_start page_end = listing_position();
    begin_long_work();
    page_start last = start_of_lines_before(end_of_listing());
    if (!end_long_work(page_end, attr)) return false;
    show_page_at(last);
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
    begin_long_work();
    page_start at = find_in_listing(line_after_cursor(page_end), text);
    if (!end_long_work(page_end, attr)) return false;
    if (at.offset < 0) {
        go_to(page_end);
        tell(not_found_message);
    }
    back_to_keys(attr);
    if (at.offset < 0) return false;
    show_page_at(at);
    return true;
}
