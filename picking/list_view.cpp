// The shared list view: page collection straight from the open listing,
// and the key loop with its table.
#include "picking/list_view.h"

#include "console/console.h"
#include "picking/list_navigation.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"
#include "picking/save_message.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"

list_view_owner list_owner;
text_file* listing_file;
int16_t page_line_count;
int16_t cursor_row;
uint8_t list_key;
char listing_name[128];
uint8_t view_work_area[rect_cells(largest_screen) * 2];

static int tag_file = -1;
static void (*owner_tag_row)();

namespace {

const char help_bar[] =
    "===>> \x19 \x18 <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";
static_assert(sizeof help_bar - 1 == 79, "the help bar must leave row 25 unscrolled");
enum { help_bar_attr = pick_background * 16 + help_bar_colour };

enum list_action {
    next_page, cursor_down, cursor_up, tag_row, rewind_listing, leave_view,
    page_back, last_page, find_text,
};

struct list_key_entry {
    uint8_t key;
    uint8_t action;      // a list_action, in a byte: the table stays small
    bool extended_only;  // only as the scan code after the zero byte
};

// get_char hands an extended key over as 0 and then its scan code, and the
// scan code is looked up like any other byte: that is how the arrows work
// (Down 0x50, Up 0x48), and why P and H move the cursor too and Insert
// (0x52, the code of R) rewinds.
const list_key_entry list_key_table[] = {
    {13, next_page, false},
    {0x50, cursor_down, false},
    {0x48, cursor_up, false},
    {0x20, tag_row, false},
    {'r', rewind_listing, false},
    {'R', rewind_listing, false},
    {27, leave_view, false},
    {'/', find_text, false},
    // The paging keys act only as extended keys: the letters of the same
    // codes (I, Q, G and O) are no keys of the view.
    {0x49, page_back, true},       // PgUp
    {0x51, next_page, true},       // PgDn
    {0x47, rewind_listing, true},  // Home
    {0x4F, last_page, true},       // End
};

bool find_action(uint8_t key, bool extended, list_action* action) {
    for (const list_key_entry& entry : list_key_table) {
        if (entry.key == key && (extended || !entry.extended_only)) {
            *action = (list_action)entry.action;
            return true;
        }
    }
    return false;
}

void rewind_listing_file() {
    if (listing_file) file_seek(listing_file, 0);
    capture_reset();
}

// Reads one listing line through the capture interpreter into capture_row,
// starting with the byte in hand. Returns false when the end of the listing
// was met.
bool read_row(int c) {
    capture_new_row();
    for (;;) {
        capture_result r = capture_put(c);
        if (r == capture_row_full) {
            // A line longer than the row: the byte begins the next row.
            if (c >= 0) file_ungetc(c, listing_file);
            return true;
        }
        if (r == capture_line_end) return c >= 0;
        c = next_listing_char();
    }
}

// Draws one listing line into a row of the window, starting with the byte
// in hand. The row starts as the page's clear left it (blanks in
// clear_attr), so cells the line never writes stay so. Returns false when
// the end of the listing was met.
bool draw_line(int c, int row, uint8_t clear_attr) {
    for (int i = 0; i < line_width; ++i) {
        capture_row[2 * i] = ' ';
        capture_row[2 * i + 1] = clear_attr;
    }
    bool more = read_row(c);
    restore_rect(1, row, line_width, row, capture_row);
    return more;
}

// A listing whose first 4 KB hold CRs and no LF ends its lines with CR.
bool cr_line_ends() {
    bool cr = false;
    for (int n = 0; n < 4096; ++n) {
        int c = next_listing_char();
        if (c == '\n') return false;
        if (c < 0) break;
        if (c == '\r') cr = true;
    }
    return cr;
}

}  // namespace

int next_listing_char() {
    return listing_file ? file_getc(listing_file) : -1;
}

bool skip_shown_line() {
    int c = next_listing_char();
    if (c == -1 && !capture_holds_text()) return false;
    read_row(c);
    return true;
}

char listing_line_end() {
    return listing_format.cr_line_ends ? '\r' : '\n';
}

namespace {

// A not-saved message stays on the help bar's row until the next key; that
// key then does what it always does.
void put_help_bar_back() {
    int attr = text_attr();
    set_window(whole_screen);
    set_text_attr(help_bar_attr);
    draw_help_bar();
    set_text_attr(attr);
    take_down_not_saved();
    set_window(1, 1, 80, list_window_rows());
    goto_xy(1, cursor_row);
}

}  // namespace

void list_view_start(list_view_owner owner, void (*tag_action)()) {
    // A run that ended inside the view (a test's idle stop) leaves handles
    // that belong to a machine that no longer exists: forget them, do not
    // close them.
    list_owner = owner;
    owner_tag_row = tag_action;
    listing_file = nullptr;
    tag_file = -1;
    page_line_count = 0;
    cursor_row = 0;
    list_key = 0;
    capture_reset();
    listing_format = capture_format{};
    for (uint8_t& b : capture_row) b = 0;
    for (char& c : listing_name) c = 0;
    page_starts_reset();
    take_down_not_saved();
}

void draw_help_bar() {
    goto_xy(1, help_bar_row());
    set_text_color(help_bar_colour);
    print_text(help_bar);
    goto_xy(1, 1);
}

void open_listing(const char* name) {
    listing_file = file_open(name, "r");
    file_keep_carriage_returns(listing_file);
    listing_format.pcboard_codes = list_owner == get_pick_view;
    listing_format.cr_line_ends = cr_line_ends();
    rewind_listing_file();
}

void show_page() {
    note_page_start();
    if (list_owner == put_pick_view) set_text_color(upload_view_colour);
    set_window(1, 1, 80, list_window_rows());
    clear_window();
    uint8_t clear_attr = (uint8_t)text_attr();
    page_line_count = 0;
    cursor_row = 0;
    bool more = true;
    while (more && page_line_count < page_line_limit()) {
        int row = page_line_count + 1;
        int c = next_listing_char();
        if (c == -1 && !capture_holds_text()) {
            // The end message takes the row; the row below it stays empty.
            goto_xy(1, row);
            set_text_color(end_of_listing_colour);
            print_text(list_owner == put_pick_view ? "end of list\r\n" : "end of file\r\n");
            more = false;
        } else {
            // Each line has its own row: one that fills all 80 columns
            // leaves no empty row after it, and nothing scrolls.
            more = draw_line(c, row, clear_attr);
        }
        set_text_color(listing_colour);
        ++page_line_count;
    }
}

void list_keys() {
    for (;;) {
        set_window(1, 1, 80, list_window_rows());
        if (cursor_row < list_window_rows()) ++cursor_row;
        goto_xy(1, cursor_row);
        open_tag_file_anew();

        bool restart = false;
        while (!restart) {
            list_key = (uint8_t)get_char();
            if (not_saved_showing()) put_help_bar_back();
            bool extended = list_key == 0;
            if (extended) list_key = (uint8_t)get_char();
            list_action action;
            if (!find_action(list_key, extended, &action)) continue;
            switch (action) {
            case next_page:
                page_line_count = 0;
                show_page();
                restart = true;
                break;
            case cursor_down:
                if (cursor_row < list_window_rows()) {
                    ++cursor_row;
                    goto_xy(1, cursor_row);
                }
                break;
            case cursor_up:
                if (cursor_row > 1) {
                    --cursor_row;
                    goto_xy(1, cursor_row);
                }
                break;
            case tag_row:
                owner_tag_row();
                restart = true;
                break;
            case rewind_listing:
                clear_window();
                rewind_listing_file();
                page_line_count = 0;
                show_page();
                restart = true;
                break;
            case page_back:
                restart = show_page_before();
                break;
            case last_page:
                restart = show_last_page();
                break;
            case find_text:
                restart = find_and_show();
                break;
            case leave_view:
                return;
            }
        }
    }
}

void open_tag_file_anew() {
    close_tag_file();
    tag_file = create_tag_file();
}

bool write_tag_record(int columns) {
    return write_tag_cells(tag_file, capture_buffer, columns);
}

bool close_tag_file() {
    bool closed = tag_file < 0 || close_tag_record(tag_file);
    tag_file = -1;
    return closed;
}

void close_listing_file() {
    if (listing_file) file_close(listing_file);
    listing_file = nullptr;
}

int text_length(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

bool append_to_field(char* field, int size, const char* text) {
    int at = text_length(field);
    int n = text_length(text);
    if (at + n > size) return false;
    for (int i = 0; i <= n; ++i) field[at + i] = text[i];
    return true;
}
