// The shared list view's key loop with its table, and the tag file.
#include "picking/list_view.h"

#include "console/console.h"
#include "picking/list_navigation.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"
#include "picking/save_message.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"

namespace {

// The key loop's own state: the owner's tag and the open tag file.
struct key_loop_state {
    void (*owner_tag_row)(uint8_t* cells);
    int tag_file;
};
key_loop_state keys = {nullptr, -1};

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
    goto_xy(1, view.cursor_row);
}

}  // namespace

void list_view_start(list_view_owner owner, void (*tag_action)(uint8_t* cells), uint8_t* work_area) {
    // A run that ended inside the view (a test's idle stop) leaves handles
    // that belong to a machine that no longer exists: forget them, do not
    // close them.
    listing_reader_start(owner, work_area);
    keys = {tag_action, -1};
    page_starts_reset();
    take_down_not_saved();
}

void list_keys() {
    for (;;) {
        set_window(1, 1, 80, list_window_rows());
        if (view.cursor_row < list_window_rows()) ++view.cursor_row;
        goto_xy(1, view.cursor_row);
        open_tag_file_anew();

        bool restart = false;
        while (!restart) {
            uint8_t list_key = (uint8_t)get_char();
            if (not_saved_showing()) put_help_bar_back();
            bool extended = list_key == 0;
            if (extended) list_key = (uint8_t)get_char();
            list_action action;
            if (!find_action(list_key, extended, &action)) continue;
            switch (action) {
            case next_page:
                view.page_line_count = 0;
                show_page();
                restart = true;
                break;
            case cursor_down:
                if (view.cursor_row < list_window_rows()) {
                    ++view.cursor_row;
                    goto_xy(1, view.cursor_row);
                }
                break;
            case cursor_up:
                if (view.cursor_row > 1) {
                    --view.cursor_row;
                    goto_xy(1, view.cursor_row);
                }
                break;
            case tag_row:
                keys.owner_tag_row(interpreter.row);
                restart = true;
                break;
            case rewind_listing:
                clear_window();
                rewind_listing_file();
                view.page_line_count = 0;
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
    keys.tag_file = create_tag_file();
}

bool write_tag_record(const uint8_t* cells, int columns) {
    return write_tag_cells(keys.tag_file, cells, columns);
}

bool close_tag_file() {
    bool closed = keys.tag_file < 0 || close_tag_record(keys.tag_file);
    keys.tag_file = -1;
    return closed;
}
