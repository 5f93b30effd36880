// Marks over picked rows, and the take-back of a pick.
#include "picking/pick_marks.h"

#include "console/console.h"
#include "picking/list_page.h"
#include "picking/list_view.h"
#include "picking/pick_colours.h"
#include "picking/pick_price.h"
#include "picking/pick_row.h"
#include "picking/pick_set.h"
#include "picking/save_message.h"
#include "picking_files/path_rewrite.h"
#include "picking_files/path_scan.h"

namespace {

const char not_taken_back[] = "Pick not taken back: ";

// The columns a tag of the view takes, and the widest name it gives.
int tag_columns() {
    return picks_kind() == download_kind ? get_pick_capture_columns : put_pick_capture_columns;
}
int name_limit() {
    return picks_kind() == download_kind ? download_name_width : upload_name_max;
}

// The page's rows that may be picked: their hashes, and which of them the
// file confirmed.
enum : uint8_t { not_picked, maybe_picked, picked };
struct page_marks {
    uint8_t state[most_page_lines];
    uint16_t hash[most_page_lines];
};
page_marks marks;

// The name a tag of the row would give, read from the screen; the row's
// cells stay in the capture buffer.
int name_on_row(int row, char* name) {
    save_rect(1, row, row_cells, row, capture_buffer);
    return row_pick_name(capture_buffer, tag_columns(), name_limit(), name);
}

void confirm(int index, const uint8_t* entry) {
    uint16_t hash = entry_hash(entry);
    char name[upload_name_max + 1];
    for (int r = 0; r < most_page_lines; ++r) {
        if (marks.state[r] == not_picked || marks.hash[r] != hash) continue;
        name_on_row(r + 1, name);
        if (!entry_is_pick(entry, picks_kind(), name)) continue;
        marks.state[r] = picked;
        uint32_t size;
        if (picks_kind() == download_kind && row_file_size(capture_buffer, &size)) picks_set_size(index, size);
    }
}

}  // namespace

void start_pick_marks(char kind) {
    picks_start(kind);
    on_page_drawn(mark_picked_rows);
}

void mark_picked_rows(int line_rows) {
    picks_refresh();
    char name[upload_name_max + 1];
    bool any = false;
    for (int row = 1; row <= most_page_lines; ++row) {
        uint8_t& state = marks.state[row - 1];
        state = not_picked;
        if (row > line_rows || name_on_row(row, name) == 0) continue;
        uint16_t hash = pick_hash(name);
        if (!picks_hash_known(hash)) continue;
        marks.hash[row - 1] = hash;
        state = maybe_picked;
        any = true;
    }
    if (!any) return;
    picks_scan(confirm);
    for (int row = 1; row <= line_rows; ++row) {
        if (marks.state[row - 1] != picked) continue;
        name_on_row(row, name);
        draw_pick_mark(row, name);
    }
}

void draw_pick_mark(int row, const char* name) {
    int width = name_limit();
    uint8_t* cells = capture_buffer;
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        ended = ended || name[i] == 0;
        cells[2 * i] = ended ? ' ' : (uint8_t)name[i];
        cells[2 * i + 1] = pick_mark_attr;
    }
    cells[2 * width] = pick_check_mark;
    cells[2 * width + 1] = pick_mark_attr;
    restore_rect(1, row, width + 1, row, cells);
}

bool take_back_if_picked(const char* name, uint32_t size) {
    char kind = picks_kind();
    if (!path_file_holds(kind, name, path_entry_buffer)) return false;
    picks_take_back_begin(name);
    int removed = 0;
    save_outcome outcome = take_back_entries(kind, name, &removed);
    picks_take_back_end(outcome == saved && removed > 0, size);
    if (outcome != saved) {
        draw_failure(not_taken_back, outcome);
        return true;
    }
    redraw_listing_row(view.cursor_row);
    show_price();
    return true;
}

void pick_landed(const char* name, uint32_t size) {
    picks_refresh();
    if (size != size_unknown) picks_set_last_size(size);
    draw_pick_mark(view.cursor_row, name);
    show_price();
}
