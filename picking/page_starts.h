// Where the pages of the list view begin: the page on the screen and a
// bounded table of the pages shown before it, newest last, for PgUp.
#pragma once
#include <stdint.h>

#include "picking/capture_line.h"

// What reading needs to show a page again from its first line: the offset
// in the listing and the capture interpreter's state there (the colour, a
// sequence not yet complete), so that the page shows as it did.
struct page_start {
    int32_t offset;
    capture_state state;
};

enum { page_start_memory = 32 };  // pages PgUp finds without rereading

void page_starts_reset();
// Where listing_file is now: the start of the line it gives next, and the
// interpreter's state.
page_start listing_position();
// Puts listing_file and the interpreter's state back to at.
void go_to(page_start at);
// Moves listing_file only: for scans that read bytes, not lines.
void seek_listing(int32_t offset);
// The remembered place nearest before offset (at it or before it) whose
// state is known: a page start of the table, the page shown, or the top of
// the listing with the state a listing starts in.
page_start known_start_before(int32_t offset);
// Called by show_page before it reads: the page it shows begins here. The
// page that was on the screen goes into the table unless it is the same
// page again or the page is shown by going back.
void note_page_start();
page_start shown_page_start();
// The newest page of the table, taken out of it; false when it is empty.
bool take_page_before(page_start* before);
// The next note_page_start does not put the page it replaces into the
// table: the page is left by going back.
void next_page_goes_back();
