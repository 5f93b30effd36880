// The page starts of the list view. The listing is never held: a page is
// shown again by seeking to its first line and reading on from there.
#include "picking/page_starts.h"

#include "picking/listing_reader.h"
#include "platform/text_file.h"

namespace {

struct page_starts_state {
    page_start shown;
    page_start before[page_start_memory];  // a ring: the oldest go first
    uint8_t newest;                        // the slot written last
    uint8_t held;
    bool going_back;
};

page_starts_state pages;

}  // namespace

void page_starts_reset() {
    pages = {};
}

page_start listing_position() {
    page_start here = {0, interpreter.capture};
    if (view.listing_file) here.offset = file_tell(view.listing_file);
    return here;
}

void go_to(page_start at) {
    seek_listing(at.offset);
    interpreter.capture = at.state;
}

void seek_listing(int32_t offset) {
    if (view.listing_file) file_seek(view.listing_file, offset);
}

page_start known_start_before(int32_t offset) {
    page_start best = {0, capture_start};
    auto consider = [&](const page_start& p) {
        if (p.offset <= offset && p.offset > best.offset) best = p;
    };
    consider(pages.shown);
    for (int i = 0; i < pages.held; ++i)
        consider(pages.before[(pages.newest + page_start_memory - i) % page_start_memory]);
    return best;
}

void note_page_start() {
    page_start here = listing_position();
    if (!pages.going_back && here.offset != pages.shown.offset) {
        pages.newest = (uint8_t)((pages.newest + 1) % page_start_memory);
        pages.before[pages.newest] = pages.shown;
        if (pages.held < page_start_memory) ++pages.held;
    }
    pages.going_back = false;
    pages.shown = here;
}

page_start shown_page_start() {
    return pages.shown;
}

bool take_page_before(page_start* before) {
    if (pages.held == 0) return false;
    *before = pages.before[pages.newest];
    pages.newest = (uint8_t)((pages.newest + page_start_memory - 1) % page_start_memory);
    --pages.held;
    return true;
}

void next_page_goes_back() {
    pages.going_back = true;
}
