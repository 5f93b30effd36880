// Put-Pick: the files of a directory, found with a mask, listed in
// kelvor.dir with their full paths; a tag asks for a description and
// appends an upload entry.
#include "console/console.h"
#include "picking/list_view.h"
#include "picking/pick_marks.h"
#include "picking/pick_set.h"
#include "picking/pick.h"
#include "picking/pick_colours.h"
#include "picking/save_message.h"
#include "picking_files/path_file.h"
#include "picking_files/path_scan.h"
#include "picking_files/tag_entry.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

enum {
    path_field = 80,          // directory, prefix and pattern
    description_field = description_width,
    // As long as any DOS path, whose longest form is 79 characters and a
    // NUL; the entry's name field holds them and the blank after them.
    upload_name_field = upload_name_max,
    shown_name_width = upload_name_max,
};

// The two prompt boxes: the directory (on blue), then the mask (on red).
constexpr screen_rect directory_box = {10, 2, 70, 5};
constexpr screen_rect mask_box = {10, 6, 70, 9};

// What is typed (DOS line input holds up to 127 characters): the directory,
// then the mask, then each description; the directory and mask are in
// prefix and pattern by then. Put-Pick's listing is kelvor.dir, never a
// typed name, so the view's buffer for one serves.
char (&answer)[sizeof view.listing_name] = view.listing_name;
static_assert(view_work_area_bytes == rect_cells(largest_screen) * 2, "the dialogue saves the whole screen");

// Put-Pick's own state, all of it put back at the start of each run.
struct put_pick_state {
    char default_directory[path_field + 1];
    char prefix[path_field + 1];
    char pattern[path_field + 1];
    bool pattern_fits;
    char upload_name[upload_name_field + 1];
    char shown_name[shown_name_width + 1];
    uint8_t row_before_echo[80 * 2];
};
put_pick_state put;

// The chosen directory with one backslash appended, whatever it ends with.
// The directory is cut so that the backslash always fits the field.
void make_prefix(const char* directory) {
    int n = 0;
    while (directory[n] && n < path_field - 1) {
        put.prefix[n] = directory[n];
        ++n;
    }
    put.prefix[n++] = '\\';
    put.prefix[n] = 0;
}

// A pattern longer than its field is no DOS path, and a cut one would
// search somewhere else: such a search finds nothing.
void make_pattern(const char* mask) {
    put.pattern[0] = 0;
    put.pattern_fits = append_to_field(put.pattern, path_field, put.prefix) &&
                       append_to_field(put.pattern, path_field, mask[0] ? mask : "*.*");
}

void cut_text(char* text, int n) {
    if (text_length(text) > n) text[n] = 0;
}

void ask_mask() {
    set_window(mask_box);
    set_text_color(prompt_colour);
    set_text_background(mask_box_background);
    clear_window();
    print_text("Default Directory is ===>> %s\r\n", put.prefix);
    print_text("Default Mask is ===>> *.*\r\n");
    print_text("New Mask, or <ENTER> = default\r\n");
    print_text("Select: ====>> ");
    // The mask is not cut: a full 8.3 mask such as ????????.ZIP is 12
    // characters, and make_pattern refuses only what the pattern cannot
    // hold.
    read_line(answer);
}

void empty_directory_listing() {
    text_file* f = file_open(DIRECTORY_FILE_NAME, "w");
    if (f) file_close(f);
}

// Ordinary files only (attribute 0 leaves out subdirectories, volume
// labels, hidden and system files), in the order DOS finds them. A listing
// that did not go in whole is emptied: a line cut short would name
// another file.
save_outcome write_directory_listing() {
    text_file* f = file_open(DIRECTORY_FILE_NAME, "w");
    if (!f) return not_saved_listing_unwritten;
    dos_find_data found;
    if (put.pattern_fits && dos_find_first(put.pattern, 0, &found) == 0) {
        do {
            found.name[sizeof found.name - 1] = 0;
            file_puts(put.prefix, f);
            file_puts(found.name, f);
            file_putc('\n', f);
        } while (dos_find_next(&found) == 0);
    }
    if (file_close(f) == 0) return saved;
    empty_directory_listing();
    return not_saved_drive_full;
}

void put_pick_tag_row(uint8_t* cells) {
    save_rect(1, view.cursor_row, put_pick_capture_columns, view.cursor_row, cells);
    if (!cells_hold_a_name(cells, put_pick_capture_columns)) {
        set_text_color(upload_view_colour);
        draw_row_message(no_name_text);
        return;
    }
    write_tag_record(cells, put_pick_capture_columns);
    close_tag_file();
    delay_ms(100);
    if (!name_from_tag(put.upload_name, upload_name_field)) {
        // No name, so no description to ask for; the view goes on in the
        // colours the description dialogue leaves.
        set_text_color(upload_view_colour);
        draw_not_saved(pick_subject, not_saved_name_unread);
        return;
    }
    // A path picked already is never appended again: Space takes it back,
    // with no description to ask for.
    if (take_back_if_picked(put.upload_name)) {
        set_text_color(upload_view_colour);
        return;
    }
    save_rect(1, view.cursor_row, 80, view.cursor_row, put.row_before_echo);
    for (int i = 0; i <= upload_name_field; ++i) put.shown_name[i] = put.upload_name[i];
    fit_to_length(put.shown_name, shown_name_width);
    draw_pick_mark(view.cursor_row, put.upload_name);
    delay_ms(500);

    save_rect(whole_screen, view.work_area);
    clear_window();
    set_text_color(upload_name_colour);
    print_text("   =======>> %s \r\n\r\n", put.shown_name);
    set_text_color(upload_view_colour);
    print_text("\r\nEnter a description for your Upload File: \r\n===>>");
    read_line(answer);
    cut_text(answer, description_field);
    save_outcome outcome = append_upload_entry(put.upload_name, answer);
    restore_rect(whole_screen, view.work_area);
    if (outcome != saved) {
        restore_rect(1, view.cursor_row, 80, view.cursor_row, put.row_before_echo);
        draw_not_saved(pick_subject, outcome);
        return;
    }
    // An upload's size is its file's: the path file's read gives it.
    pick_landed(put.upload_name, size_unknown);
}

}  // namespace

void put_pick(uint8_t* work_area) {
    list_view_start(put_pick_view, put_pick_tag_row, work_area);
    put = {};

    set_window(whole_screen);
    clear_window();
    set_window(directory_box);
    set_text_color(prompt_colour);
    set_text_background(directory_box_background);
    clear_window();
    read_upload_directory(put.default_directory);
    put.default_directory[path_field] = 0;
    // A device in the configuration's place gives no directory, as a
    // missing file does, and says so on the last row during the prompt.
    bool device = file_refused_device();
    if (device) {
        draw_device_message("BIMODEM.CFG");
        set_window(directory_box);
        set_text_color(prompt_colour);
        set_text_background(directory_box_background);
    }
    goto_xy(1, 1);
    print_text("Default Directory is ===>> %s\r\n", put.default_directory);
    print_text("Default Mask is ===>> *.*\r\n");
    print_text("New Directory, or <ENTER> = default\r\n");
    print_text("Select: ====>> ");
    read_line(answer);
    if (device) take_down_not_saved();

    if (answer[0] == 0) {
        make_prefix(put.default_directory);
        make_pattern("");
    } else {
        make_prefix(answer);
        ask_mask();
        make_pattern(answer);
    }

    set_window(whole_screen);
    set_text_color(upload_view_colour);
    set_text_background(pick_background);
    clear_window();
    save_outcome listed = write_directory_listing();

    set_window(whole_screen);
    clear_window();
    draw_help_bar();
    // A listing that could not be made shows as an empty one, never as the
    // one a search before left.
    if (listed != not_saved_listing_unwritten) open_listing(DIRECTORY_FILE_NAME);
    start_pick_marks(upload_kind);
    show_page();
    if (listed != saved) draw_not_saved(file_list_subject, listed);
    list_keys();

    close_listing_file();
    close_tag_file();
    empty_directory_listing();
    set_window(whole_screen);
    clear_window();
}
