// Whole-listing scans. File lines are found with file_find; the shown lines
// within them (a line longer than a row shows as several) are counted with
// the page reader itself, from the state the interpreter has at the line's
// start, so that a scan and a page never disagree. Only End and find go
// over the whole listing, with memchr; the lines in front of a place are
// walked in a window that ends there, so that their cost does not grow
// with the listing.
#include "picking/listing_scan.h"

#include "picking/listing_reader.h"
#include "platform/text_file.h"

#include <stddef.h>

// The system code has no C library: the DOS platform provides memchr over
// repne scasb.
extern "C" void* memchr(const void* s, int c, size_t n);

namespace {

// The latest file-line starts before a place, newest last in a ring: a
// page's worth and one more, as the newest may begin no line (it is the
// place itself, or the end).
enum { starts_kept = most_page_lines + 1, first_window = 2048, escape_byte = 27, escapes_tried = 8 };

struct line_starts {
    int32_t start[starts_kept];
    int32_t count;
};

// The line starts in front of limit, back from it to floor (a line start)
// or, when there are more, as many as the ring keeps. The window doubles
// until it holds enough lines or reaches floor; its first bytes may be the
// end of a line, which is no start unless the window begins at floor.
void find_line_starts(line_starts* found, int32_t floor, int32_t limit) {
    const char line_end[2] = {listing_line_end(), 0};
    for (int32_t window = first_window;; window *= 2) {
        int32_t from = limit - window > floor ? limit - window : floor;
        seek_listing(from);
        found->count = 0;
        if (from == floor) found->start[found->count++] = from;
        int32_t end;
        while (view.listing_file && (end = file_find(view.listing_file, line_end, view.work_area, view_work_area_bytes)) >= 0 && end < limit)
            found->start[found->count++ % starts_kept] = end + 1;
        if (from == floor || found->count >= starts_kept) return;
    }
}

int32_t newest_start(const line_starts* found, int32_t back) {
    return found->count > back ? found->start[(found->count - 1 - back) % starts_kept] : 0;
}

const uint8_t* next_byte(const uint8_t* from, const uint8_t* end, uint8_t c) {
    const uint8_t* p = from < end ? (const uint8_t*)memchr(from, c, (size_t)(end - from)) : 0;
    return p ? p : end;
}

// One byte through the interpreter; where its row is full, the next row
// takes it, as it does when the page is read.
void interpret(uint8_t c) {
    while (capture_put(c) == capture_row_full) capture_new_row();
}

// The bytes from p to end through the interpreter. Bytes other than ESC
// and "@" only move the column while nothing is pending, and the column
// starts again with every row: they are passed over, each looked at once
// by each memchr.
void interpret_bytes(const uint8_t* p, const uint8_t* end) {
    bool at_codes = interpreter.format.pcboard_codes;
    const uint8_t* next_escape = next_byte(p, end, escape_byte);
    const uint8_t* next_at = at_codes ? next_byte(p, end, '@') : end;
    while (p < end) {
        if (capture_idle()) {
            if (next_escape < p) next_escape = next_byte(p, end, escape_byte);
            if (next_at < p) next_at = next_byte(p, end, '@');
            p = next_escape < next_at ? next_escape : next_at;
            if (p == end) break;
        }
        interpret(*p++);
    }
}

// The state after the bytes from an ESC at p to end, from the colour
// given: whatever came before the ESC, the ESC itself starts a sequence
// with nothing held, so only the colour carries over into it.
capture_state after_escape(const uint8_t* p, const uint8_t* end, uint8_t attr) {
    interpreter.capture = capture_start;
    interpreter.capture.attr = attr;
    interpret_bytes(p, end);
    return interpreter.capture;
}

bool same_state(const capture_state& a, const capture_state& b) {
    return a.attr == b.attr && a.phase == b.phase && a.held == b.held && a.number == b.number &&
           a.sgr_attr == b.sgr_attr;
}

}  // namespace

page_start state_at(int32_t offset, page_start known) {
    page_start nearer = known_start_before(offset);
    if (known.offset > offset || known.offset < nearer.offset) known = nearer;
    // A capture's colours are set again and again: from one of the last
    // ESCs of the block in front of offset, a start with every bit of the
    // colour clear and one with every bit set meet at offset when what
    // follows sets the whole colour (ESC[0m, @X): then the state there is
    // the same whatever came before, and the listing is read no further
    // back.
    int32_t from = offset - (int32_t)view_work_area_bytes;
    if (view.listing_file && from > known.offset) {
        seek_listing(from);
        int n = file_read_bytes(view.listing_file, view.work_area, (int)view_work_area_bytes);
        const uint8_t* end = view.work_area + n;
        const uint8_t* escapes[escapes_tried] = {};
        int found = 0;
        for (const uint8_t* e = next_byte(view.work_area, end, escape_byte); e < end; e = next_byte(e + 1, end, escape_byte))
            escapes[found++ % escapes_tried] = e;
        for (int i = 1; i <= escapes_tried && i <= found; ++i) {
            const uint8_t* e = escapes[(found - i) % escapes_tried];
            capture_state clear = after_escape(e, end, 0x00);
            if (same_state(clear, after_escape(e, end, 0xFF))) {
                capture_new_row();
                page_start here = {offset, interpreter.capture};
                return here;
            }
        }
    }
    go_to(known);
    int32_t at = known.offset;
    while (view.listing_file && at < offset) {
        int32_t left = offset - at;
        // The place lies within the text: no 0x1A in front of it.
        int n = file_read_bytes(view.listing_file, view.work_area, left < (int32_t)view_work_area_bytes ? (int)left : (int)view_work_area_bytes);
        if (n <= 0) break;
        interpret_bytes(view.work_area, view.work_area + n);
        at += n;
    }
    capture_new_row();
    page_start here = {offset, interpreter.capture};
    return here;
}

// file_find of the empty text stops at the end of the text.
int32_t end_of_listing() {
    seek_listing(0);
    if (!view.listing_file) return 0;
    file_find(view.listing_file, "", view.work_area, view_work_area_bytes);
    return listing_position().offset;
}

page_start start_of_lines_before(int32_t limit) {
    line_starts found;
    find_line_starts(&found, 0, limit);
    // Fewer lines than a page: from the top.
    page_start first = state_at(newest_start(&found, page_line_limit()), {0, capture_start});
    // Lines longer than a row show as several: count what shows, then step
    // over the surplus.
    go_to(first);
    int32_t shown = 0;
    while (listing_position().offset < limit && skip_shown_line()) ++shown;
    go_to(first);
    while (shown-- > page_line_limit()) skip_shown_line();
    return listing_position();
}

page_start find_in_listing(page_start from, const char* text) {
    seek_listing(from.offset);
    int32_t found = view.listing_file ? file_find(view.listing_file, text, view.work_area, view_work_area_bytes) : -1;
    if (found < 0) {
        from.offset = -1;
        return from;
    }
    line_starts starts;
    find_line_starts(&starts, from.offset, found + 1);
    int32_t line = newest_start(&starts, 0);
    go_to(line == from.offset ? from : state_at(line, from));
    for (;;) {
        page_start here = listing_position();
        if (!skip_shown_line() || listing_position().offset > found) return here;
    }
}
