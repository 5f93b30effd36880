// Whole-listing scans. File lines are found with file_find; the shown lines
// within them (a line longer than a row shows as several) are counted with
// the page reader itself, so that a scan and a page never disagree.
#include "picking/listing_scan.h"

#include "picking/list_view.h"
#include "picking/page_starts.h"
#include "platform/text_file.h"

namespace {

// A ring of the latest file-line starts: the last page begins in the
// oldest of them, whatever the line before the limit is.
enum { starts_kept = page_line_limit + 1 };

struct line_walk {
    int32_t starts[starts_kept];
    uint32_t count;
};

// Walks the file lines from the line start from on, up to the line that
// holds limit, keeping their starts.
void walk_lines(line_walk* walk, int32_t from, int32_t limit) {
    walk->starts[0] = from;
    walk->count = 1;
    go_to({from});
    int32_t end;
    while (listing_file && (end = file_find(listing_file, "\n")) >= 0 && end < limit)
        walk->starts[walk->count++ % starts_kept] = end + 1;
}

int32_t latest_start(const line_walk* walk, uint32_t back) {
    return walk->count > back ? walk->starts[(walk->count - 1 - back) % starts_kept] : 0;
}

}  // namespace

bool skip_shown_line() {
    int c = next_listing_char();
    if (c == -1) return false;
    collect_line(c);
    return true;
}

int32_t start_of_lines_before(int32_t limit) {
    line_walk walk;
    walk_lines(&walk, 0, limit);
    // Fewer lines than a page: from the top. Else one line more than a page
    // back, as the latest start may begin no line (the limit, or the end).
    int32_t first = latest_start(&walk, page_line_limit);
    go_to({first});
    int32_t shown = 0;
    while (listing_position().offset < limit && skip_shown_line()) ++shown;
    go_to({first});
    while (shown-- > page_line_limit) skip_shown_line();
    return listing_position().offset;
}

int32_t find_in_listing(int32_t from, const char* text) {
    go_to({from});
    int32_t found = listing_file ? file_find(listing_file, text) : -1;
    if (found < 0) return -1;
    line_walk walk;
    walk_lines(&walk, from, found);
    go_to({latest_start(&walk, 0)});
    for (;;) {
        int32_t here = listing_position().offset;
        if (!skip_shown_line() || listing_position().offset > found) return here;
    }
}
