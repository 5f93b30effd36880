// The list view's open listing, read one shown line at a time.
#include "picking/listing_reader.h"

#include "picking/capture_line.h"
#include "platform/text_file.h"

list_view_state view;

namespace {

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

void listing_reader_start(list_view_owner owner, uint8_t* work_area) {
    view = {};
    view.owner = owner;
    view.work_area = work_area;
    capture_start_listing();
}

void open_listing(const char* name) {
    view.listing_file = file_open(name, "r");
    file_keep_carriage_returns(view.listing_file);
    interpreter.format.pcboard_codes = view.owner == get_pick_view;
    interpreter.format.cr_line_ends = cr_line_ends();
    rewind_listing_file();
}

void rewind_listing_file() {
    if (view.listing_file) file_seek(view.listing_file, 0);
    capture_reset();
}

void close_listing_file() {
    if (view.listing_file) file_close(view.listing_file);
    view.listing_file = nullptr;
}

int next_listing_char() {
    return view.listing_file ? file_getc(view.listing_file) : -1;
}

bool read_row(int c) {
    capture_new_row();
    for (;;) {
        capture_result r = capture_put(c);
        if (r == capture_row_full) {
            // A line longer than the row: the byte begins the next row.
            if (c >= 0) file_ungetc(c, view.listing_file);
            return true;
        }
        if (r == capture_line_end) return c >= 0;
        c = next_listing_char();
    }
}

bool skip_shown_line() {
    int c = next_listing_char();
    if (c == -1 && !capture_holds_text()) return false;
    read_row(c);
    return true;
}

char listing_line_end() {
    return interpreter.format.cr_line_ends ? '\r' : '\n';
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
