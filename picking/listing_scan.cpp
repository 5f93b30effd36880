// Whole-listing scans. File lines are found with file_find; the shown lines
// within them (a line longer than a row shows as several) are counted with
// the page reader itself, so that a scan and a page never disagree. Only
// End and find go over the whole listing, each once, with memchr; the lines
// in front of a place are walked in a window that ends there, so that
// their cost does not grow with the listing.
#include "picking/listing_scan.h"

#include "picking/list_view.h"
#include "picking/page_starts.h"
#include "platform/text_file.h"

namespace {

// The latest file-line starts before a place, newest last in a ring: a
// page's worth and one more, as the newest may begin no line (it is the
// place itself, or the end).
enum { starts_kept = page_line_limit + 1, first_window = 2048 };

struct line_starts {
    int32_t start[starts_kept];
    int32_t count;
};

// The line starts in front of limit, back from it to floor (a line start)
// or, when there are more, as many as the ring keeps. The window doubles
// until it holds enough lines or reaches floor; its first bytes may be the
// end of a line, which is no start unless the window begins at floor.
void find_line_starts(line_starts* found, int32_t floor, int32_t limit) {
    for (int32_t window = first_window;; window *= 2) {
        int32_t from = limit - window > floor ? limit - window : floor;
        go_to({from});
        found->count = 0;
        if (from == floor) found->start[found->count++] = from;
        int32_t end;
        while (listing_file && (end = file_find(listing_file, "\n", view_work_area, sizeof view_work_area)) >= 0 && end < limit)
            found->start[found->count++ % starts_kept] = end + 1;
        if (from == floor || found->count >= starts_kept) return;
    }
}

int32_t newest_start(const line_starts* found, int32_t back) {
    return found->count > back ? found->start[(found->count - 1 - back) % starts_kept] : 0;
}

}  // namespace

// file_find of the empty text stops at the end of the text.
int32_t end_of_listing() {
    go_to({0});
    if (!listing_file) return 0;
    file_find(listing_file, "", view_work_area, sizeof view_work_area);
    return listing_position().offset;
}

int32_t start_of_lines_before(int32_t limit) {
    line_starts found;
    find_line_starts(&found, 0, limit);
    // Fewer lines than a page: from the top.
    int32_t first = newest_start(&found, page_line_limit);
    // Lines longer than a row show as several: count what shows, then step
    // over the surplus.
    go_to({first});
    int32_t shown = 0;
    while (listing_position().offset < limit && skip_shown_line()) ++shown;
    go_to({first});
    while (shown-- > page_line_limit) skip_shown_line();
    return listing_position().offset;
}

int32_t find_in_listing(int32_t from, const char* text) {
    go_to({from});
    int32_t found = listing_file ? file_find(listing_file, text, view_work_area, sizeof view_work_area) : -1;
    if (found < 0) return -1;
    line_starts starts;
    find_line_starts(&starts, from, found + 1);
    go_to({newest_start(&starts, 0)});
    for (;;) {
        int32_t here = listing_position().offset;
        if (!skip_shown_line() || listing_position().offset > found) return here;
    }
}
