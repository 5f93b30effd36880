// The list view's pages, read straight from the open listing.
#include "picking/list_page.h"

#include "console/console.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"

namespace {

// Called once a page is drawn (on_page_drawn).
void (*page_drawn)(int line_rows);

const char help_bar[] =
    "===>> \x19 \x18 <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";
static_assert(sizeof help_bar - 1 == 79, "the help bar must leave row 25 unscrolled");

// Draws one listing line into a row of the window, starting with the byte
// in hand. The row starts as the page's clear left it (blanks in
// clear_attr), so cells the line never writes stay so. Returns false when
// the end of the listing was met.
bool draw_line(int c, int row, uint8_t clear_attr) {
    // Two blank cells at a time: this fill is a good part of a page's cost.
    typedef uint32_t __attribute__((may_alias, aligned(1))) two_cells;
    uint32_t blanks = 0x00200020u | clear_attr * 0x01000100u;
    two_cells* cells = (two_cells*)interpreter.row;
    for (int i = 0; i < line_width / 2; ++i) cells[i] = blanks;
    bool more = read_row(c);
    restore_rect(1, row, line_width, row, interpreter.row);
    return more;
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
    uint8_t clear_attr = (uint8_t)text_attr();
    view.page_line_count = 0;
    view.cursor_row = 0;
    bool more = true;
    int line_rows = 0;
    while (more && view.page_line_count < page_line_limit()) {
        int row = view.page_line_count + 1;
        int c = next_listing_char();
        if (c == -1 && !capture_holds_text()) {
            // The end message takes the row; the row below it stays empty.
            goto_xy(1, row);
            set_text_color(end_of_listing_colour);
            print_text(view.owner == put_pick_view ? "end of list\r\n" : "end of file\r\n");
            more = false;
            --line_rows;
        } else {
            // Each line has its own row: one that fills all 80 columns
            // leaves no empty row after it, and nothing scrolls.
            more = draw_line(c, row, clear_attr);
        }
        set_text_color(listing_colour);
        ++view.page_line_count;
        ++line_rows;
    }
    if (page_drawn) page_drawn(line_rows);
}

void on_page_drawn(void (*after)(int line_rows)) {
    page_drawn = after;
}
