// Whole-listing scans. File lines are found by their line ends, read
// backwards from the place they lie in front of; the shown lines within
// them (a line longer than a row shows as several) are counted with the
// page reader itself, from the state the interpreter has at the line's
// start, so that a scan and a page never disagree. Only End and find go
// over the whole listing, with file_find, and only as far as the text is
// not yet known; the lines in front of a place cost what those lines do,
// not what the listing does.
#include "picking/listing_scan.h"

#include "picking/listing_reader.h"
#include "platform/text_file.h"

namespace {

enum { escape_byte = 27, escapes_tried = 8 };

bool (*scan_go_on)(int32_t offset);

bool go_on(int32_t offset) {
    return !scan_go_on || scan_go_on(offset);
}

// After a search that was not stopped the listing stands after the text it
// found, or, at_end, at the end of the text: there is text up to there.
void learn_text(bool at_end) {
    int32_t reached = listing_position().offset;
    if (!view.listing_file || reached < 0 || !go_on(reached)) return;
    if (reached > view.text_known) view.text_known = reached;
    view.text_ends_there = view.text_ends_there || at_end;
}

// The bytes a search passed over: where they carry on from what is known to
// be plain, plain_to moves on to their first code byte.
void note_plain(const uint8_t* bytes, int n, int32_t at) {
    int32_t from = view.plain_to - at;
    if (from < 0 || from >= n) return;
    view.plain_to = at + (next_code_byte(bytes + from, bytes + n) - bytes);
}

// The start of the line that begins after the back-th line end (0: the
// newest) in front of limit, at floor or after it (floor is a line's
// start; limit itself when the byte before it ends a line); floor when
// there are not that many. The listing is read backwards from limit in
// blocks of the work area, each once, and only as far as the lines reach.
int32_t line_start_back(int32_t floor, int32_t limit, int back) {
    uint8_t line_end = (uint8_t)listing_line_end();
    uint8_t* block = view.work_area;
    for (int32_t at = limit; at > floor && view.listing_file && go_on(at);) {
        int n = at - floor < (int32_t)view_work_area_bytes ? (int)(at - floor) : (int)view_work_area_bytes;
        at -= n;
        seek_listing(at);
        // The bytes lie within the text: no 0x1A in front of limit.
        n = file_read_bytes(view.listing_file, block, n);
        for (int i = n; i-- > 0;)
            if (block[i] == line_end && back-- == 0) return at + i + 1;
    }
    return floor;
}

// One byte through the interpreter; where its row is full, the next row
// takes it, as it does when the page is read.
void interpret(uint8_t c) {
    while (capture_put(c) == capture_row_full) capture_new_row();
}

// The bytes from p to end through the interpreter. Bytes other than ESC,
// "@" and "|" only move the column while nothing is pending, and the
// column starts again with every row: they are passed over, each looked
// at once by each memchr, and "@" and "|" only where they begin codes.
void interpret_bytes(const uint8_t* p, const uint8_t* end) {
    const uint8_t* next_escape = next_byte(p, end, escape_byte);
    const uint8_t* next_at = interpreter.format.pcboard_codes ? next_byte(p, end, '@') : end;
    const uint8_t* next_pipe = interpreter.format.pipe_codes ? next_byte(p, end, '|') : end;
    while (p < end) {
        if (capture_idle()) {
            if (next_escape < p) next_escape = next_byte(p, end, escape_byte);
            if (next_at < p) next_at = next_byte(p, end, '@');
            if (next_pipe < p) next_pipe = next_byte(p, end, '|');
            p = next_escape < next_at ? next_escape : next_at;
            if (next_pipe < p) p = next_pipe;
            if (p == end) break;
        }
        interpret(*p++);
    }
}

// The state after the bytes from an ESC at p to end, from a colour with
// every field at fill: whatever came before the ESC, the ESC itself starts
// a sequence with nothing held, and the column saved goes back to column 1
// at the line end before the place looked for, so only the colour carries
// over into it.
capture_state after_escape(const uint8_t* p, const uint8_t* end, uint8_t fill) {
    interpreter.capture = capture_start;
    interpreter.capture.attr = interpreter.capture.pen = interpreter.capture.sgr_pen = fill;
    interpreter.capture.modes = (uint8_t)(fill & 0x77);
    interpret_bytes(p, end);
    interpreter.capture.column = 0;
    return interpreter.capture;
}

bool same_state(const capture_state& a, const capture_state& b) {
    const uint8_t* x = (const uint8_t*)&a;
    const uint8_t* y = (const uint8_t*)&b;
    for (unsigned i = 0; i < sizeof a; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace

void watch_scans(bool (*go_on)(int32_t offset)) {
    scan_go_on = go_on;
}

page_start state_at(int32_t offset, page_start known) {
    page_start nearer = known_start_before(offset);
    if (known.offset > offset || known.offset < nearer.offset) known = nearer;
    // Plain bytes in between, with nothing pending: the state is the one
    // known, on a new row.
    go_to(known);
    if (offset <= view.plain_to && capture_idle()) {
        capture_new_row();
        page_start here = {offset, interpreter.capture};
        return here;
    }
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
    while (view.listing_file && at < offset && go_on(at)) {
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

// file_find of the empty text stops at the end of the text: it is looked
// for once a listing, from as far as the text is known to go.
int32_t end_of_listing() {
    if (view.listing_file && !view.text_ends_there) {
        seek_listing(view.text_known);
        file_find(view.listing_file, "", view.work_area, view_work_area_bytes, scan_go_on, view.text_known, note_plain);
        learn_text(true);
    }
    return view.text_known;
}

page_start start_of_lines_before(int32_t limit) {
    // Fewer lines than a page: from the top.
    page_start first = state_at(line_start_back(0, limit, page_line_limit()), {0, capture_start});
    // Lines longer than a row show as several: count what shows, then step
    // over the surplus.
    go_to(first);
    int32_t shown = 0;
    for (int32_t at; (at = listing_position().offset) < limit && go_on(at) && skip_shown_line();) ++shown;
    go_to(first);
    while (shown-- > page_line_limit()) skip_shown_line();
    return listing_position();
}

page_start find_in_listing(page_start from, const char* text) {
    seek_listing(from.offset);
    int32_t found = view.listing_file ? file_find(view.listing_file, text, view.work_area, view_work_area_bytes, scan_go_on, view.text_known, note_plain) : -1;
    learn_text(found < 0);
    if (found < 0) {
        from.offset = -1;
        return from;
    }
    int32_t line = line_start_back(from.offset, found + 1, 0);
    go_to(line == from.offset ? from : state_at(line, from));
    for (;;) {
        page_start here = listing_position();
        if (!skip_shown_line() || listing_position().offset > found) return here;
    }
}
