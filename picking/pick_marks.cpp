// Marks over picked rows, and the take-back of a pick.
#include "picking/pick_marks.h"

#include "console/console.h"
#include "picking/list_page.h"
#include "picking/list_view.h"
#include "picking/page_starts.h"
#include "picking/pick_colours.h"
#include "picking/pick_price.h"
#include "picking/pick_row.h"
#include "picking/pick_set.h"
#include "picking/save_message.h"
#include "picking_files/path_rewrite.h"
#include "picking_files/path_scan.h"

namespace {

const char not_taken_back[] = "Pick not taken back: ";

// The view's row buffer: no row is being drawn while marks are read or
// drawn, and a row is what a mark covers.
uint8_t* const row_buffer = interpreter.row;

bool downloads() {
    return picks_kind() == download_kind;
}

// The widest name a tag of the view gives, and its name field's width.
int name_limit() {
    return downloads() ? download_name_width : upload_name_max;
}

// The hash of a name (djb2 with xor, in 16 bits, never 0: that is a row
// without a name), up to the first blank or NUL: an entry's blank-padded
// field and the NUL-ended name a tag of a row gives hash alike when the
// entry is that name's pick (names hold no blanks). A row is compared byte
// by byte only with the entries whose field hashes as its name does.
uint16_t field_hash(const uint8_t* text) {
    uint16_t h = 5381;
    for (int i = 0, width = name_field_width(picks_kind()); i < width && text[i] != ' ' && text[i] != 0; ++i)
        h = (uint16_t)((h << 5) + h) ^ text[i];
    return h ? h : 1;
}

// The page's rows: the hash of the name a tag of each would give (0 for a
// row with none), and whether the file holds it. On the stack of
// mark_picked_rows while it runs, not in the program's image.
struct page_marks {
    uint16_t hash[most_page_lines];
    bool picked[most_page_lines];
    int rows;
};
page_marks* marking;

// The name a tag of the row would give, read from the screen; the cells
// read stay in the capture buffer: the whole row, or (whole = false) only
// the columns a name is taken from, which is all a page's marking needs
// of most rows and spares reading video memory cell by cell.
int name_on_row(int row, char* name, bool whole = true) {
    int columns = downloads() ? get_pick_capture_columns : put_pick_capture_columns;
    save_rect(1, row, whole ? row_cells : columns, row, row_buffer);
    return row_pick_name(row_buffer, columns, name_limit(), name);
}

void confirm(int index, const uint8_t* entry) {
    uint16_t hash = field_hash(entry + download_name_offset);
    char name[upload_name_max + 1];
    page_marks& marks = *marking;
    for (int r = 0; r < marks.rows; ++r) {
        if (marks.hash[r] != hash || name_on_row(r + 1, name) == 0 || !entry_is_pick(entry, picks_kind(), name))
            continue;
        marks.picked[r] = true;
        // An unknown size is not learnt.
        if (downloads()) picks_set_size(index, row_file_size(row_buffer));
    }
}

// The rows of the page drawn last; while unmarked, a page is drawn
// without its marks.
int drawn_line_rows;
bool unmarked;

// The page drawn again without its marks, the cursor where it was: the
// rows show their own text.
void redraw_unmarked_page() {
    int row = view.cursor_row;
    unmarked = true;
    go_to(shown_page_start());
    show_page();
    unmarked = false;
    view.cursor_row = (int16_t)row;
}

}  // namespace

void start_pick_marks(char kind) {
    picks_start(kind);
    on_page_drawn(mark_picked_rows);
}

void mark_picked_rows(int line_rows) {
    drawn_line_rows = line_rows;
    if (unmarked) return;
    char name[upload_name_max + 1];
    page_marks marks;
    marking = &marks;
    marks.rows = line_rows < most_page_lines ? line_rows : most_page_lines;
    bool any = false;
    for (int r = 0; r < marks.rows; ++r) {
        marks.picked[r] = false;
        marks.hash[r] = name_on_row(r + 1, name, false) ? field_hash((const uint8_t*)name) : 0;
        any = any || marks.hash[r] != 0;
    }
    if (!any) return;
    picks_scan(confirm);
    for (int r = 0; r < marks.rows; ++r)
        if (marks.picked[r] && name_on_row(r + 1, name, false)) draw_pick_mark(r + 1, name);
}

void draw_pick_mark(int row, const char* name) {
    int width = name_limit();
    uint8_t* cell = row_buffer;
    for (int i = 0; i <= width; ++i, cell += 2) {
        cell[0] = i == width ? (uint8_t)pick_check_mark : *name ? (uint8_t)*name++ : (uint8_t)' ';
        cell[1] = pick_mark_attr;
    }
    restore_rect(1, row, width + 1, row, row_buffer);
}

bool take_back_if_picked(const char* name) {
    if (!picks_take_back_begin(name)) return false;
    int removed = 0;
    save_outcome outcome = take_back_entries(picks_kind(), name, &removed);
    if (outcome != saved) {
        draw_failure(not_taken_back, outcome);
        return true;
    }
    // A download's size is read from its row's own text, which the mark
    // covered; the page's other picks are marked again after that.
    redraw_unmarked_page();
    save_rect(1, view.cursor_row, row_cells, view.cursor_row, row_buffer);
    picks_take_back_end(removed, row_file_size(row_buffer));
    mark_picked_rows(drawn_line_rows);
    show_price();
    return true;
}

void pick_landed(const char* name, uint32_t size) {
    picks_add_last(size);
    draw_pick_mark(view.cursor_row, name);
    show_price();
}
