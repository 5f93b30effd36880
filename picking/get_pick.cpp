// Get-Pick: a listing named by the user, shown a page at a time; a tag
// turns the first 12 columns of a row into a download entry.
#include "console/console.h"
#include "picking/list_view.h"
#include "picking/pick_marks.h"
#include "picking/pick_row.h"
#include "picking/pick_set.h"
#include "picking/pick.h"
#include "picking/pick_colours.h"
#include "picking/save_message.h"
#include "picking_files/path_file.h"
#include "picking_files/path_scan.h"
#include "picking_files/tag_entry.h"
#include "picking_files/work_files.h"
#include "platform/text_file.h"

static char download_name[download_name_width + 1];

static void get_pick_tag_row(uint8_t* cells) {
    // The whole row: a tag takes its first 12 cells, the price its size.
    save_rect(1, view.cursor_row, row_cells, view.cursor_row, cells);
    if (!cells_hold_a_name(cells, get_pick_capture_columns)) {
        draw_row_message(no_name_text);
        return;
    }
    write_tag_record(cells, get_pick_capture_columns);
    file_flush_all();
    close_tag_file();
    if (!name_from_tag(download_name, download_name_width)) {
        draw_not_saved(pick_subject, not_saved_name_unread);
        return;
    }
    uint32_t size = row_file_size(cells);
    // A name picked already is never appended again: Space takes it back.
    if (take_back_if_picked(download_name)) return;
    save_outcome outcome = append_download_entry(download_name);
    // A pick that did not land leaves its row as it was: only what went
    // into the path file is marked.
    if (outcome != saved) {
        draw_not_saved(pick_subject, outcome);
        return;
    }
    pick_landed(download_name, size);
}

void get_pick(uint8_t* work_area) {
    list_view_start(get_pick_view, get_pick_tag_row, work_area);
    for (char& c : download_name) c = 0;

    // On black whatever screen KELVOR was started over, like Put-Pick's
    // list: the view's colours are then the ones it was drawn for.
    set_text_background(pick_background);
    set_window(whole_screen);
    clear_window();
    draw_help_bar();
    set_text_color(prompt_colour);
    goto_xy(5, 5);
    print_text("Enter filename to load ==>>\r\n ");
    set_text_color(quit_hint_colour);
    print_text("       <ENTER> quits");
    goto_xy(34, 5);
    read_line(view.listing_name);

    if (view.listing_name[0] == 0) {
        set_window(whole_screen);
        clear_window();
        return;
    }

    // Read a page at a time straight from the file, so that a listing of any
    // length shows at once. One that cannot be opened shows as empty; so
    // does a device, which would give zero bytes or keys forever.
    open_listing(view.listing_name);
    bool device = !view.listing_file && file_refused_device();
    start_pick_marks(download_kind);
    set_window(1, 1, 80, list_window_rows());
    clear_window();
    show_page();
    if (device) draw_device_message(view.listing_name);
    list_keys();

    file_flush_all();
    close_listing_file();
    close_tag_file();
    set_window(whole_screen);
    clear_window();
}
