// The list view's pages, read straight from the open listing.
#include "picking/list_page.h"

#include "console/console.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"

namespace {

// What a page leaves for drawing one of its rows again.
struct page_drawing {
    void (*after)(int line_rows);
    uint8_t clear_attr;  // the colours the page was cleared in
};
page_drawing drawing;

const char help_bar[] =
    "===>> \x19 \x18 <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";
static_assert(sizeof help_bar - 1 == 79, "the help bar must leave row 25 unscrolled");

// Draws one listing line into a row of the window, starting with the byte
// in hand. The row starts as the page's clear left it (blanks in
// clear_attr), so cells the line never writes stay so. Returns false when
// the end of the listing was met.
bool draw_line(int c, int row, uint8_t clear_attr) {
    for (int i = 0; i < line_width; ++i) {
        interpreter.row[2 * i] = ' ';
        interpreter.row[2 * i + 1] = clear_attr;
    }
    bool more = read_row(c);
    restore_rect(1, row, line_width, row, interpreter.row);
    return more;
}

const char* end_message() {
    return view.owner == put_pick_view ? "end of list\r\n" : "end of file\r\n";
}

// One row of the page, from the byte in hand; false when the listing has
// ended (the row holds the end message, or the line met the end).
bool draw_page_row(int c, int row, bool* end_shown) {
    *end_shown = c == -1 && !capture_holds_text();
    if (!*end_shown) return draw_line(c, row, drawing.clear_attr);
    // The end message takes the row; the row below it stays empty.
    goto_xy(1, row);
    set_text_color(end_of_listing_colour);
    print_text(end_message());
    return false;
}

}  // namespace

void draw_help_bar() {
    goto_xy(1, help_bar_row());
    set_text_color(help_bar_colour);
    print_text(help_bar);
    goto_xy(1, 1);
}

void show_page() {
    note_page_start();
    if (view.owner == put_pick_view) set_text_color(upload_view_colour);
    set_window(1, 1, 80, list_window_rows());
    clear_window();
    drawing.clear_attr = (uint8_t)text_attr();
    view.page_line_count = 0;
    view.cursor_row = 0;
    bool more = true, end_shown = false;
    while (more && view.page_line_count < page_line_limit()) {
        int row = view.page_line_count + 1;
        // Each line has its own row: one that fills all 80 columns
        // leaves no empty row after it, and nothing scrolls.
        more = draw_page_row(next_listing_char(), row, &end_shown);
        set_text_color(listing_colour);
        ++view.page_line_count;
    }
    if (drawing.after) drawing.after(view.page_line_count - (end_shown ? 1 : 0));
}

void on_page_drawn(void (*after)(int line_rows)) {
    drawing.after = after;
}

void redraw_listing_row(int row) {
    int attr = text_attr();
    page_start here = listing_position();
    go_to(shown_page_start());
    bool more = true, end_shown = false;
    for (int r = 1; r < row && more; ++r) more = skip_shown_line();
    for (int i = 0; i < line_width; ++i) {
        interpreter.row[2 * i] = ' ';
        interpreter.row[2 * i + 1] = drawing.clear_attr;
    }
    restore_rect(1, row, line_width, row, interpreter.row);
    if (more && row <= view.page_line_count) draw_page_row(next_listing_char(), row, &end_shown);
    go_to(here);
    set_text_attr(attr);
}
