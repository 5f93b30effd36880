// Scans of the open listing for End, for PgUp beyond the table of page
// starts, and for find. They read blocks of view_work_area_bytes into the
// view's work area: file_find steps through them to the text (Horspool's
// rule) or to the end of the text (memchr, repne scasb on DOS), and the
// lines in front of a place are read backwards from it: half a megabyte
// takes well under a second on a slow PC, where a byte at a time through
// file_getc would take several. How far the listing's text is known to go
// is kept in the view, so that no scan looks for its end twice. The
// capture interpreter's state at the place found is worked out from the
// nearest known one before it. Each leaves listing_file anywhere: the
// caller goes to the page it shows.
#pragma once
#include <stdint.h>

#include "picking/page_starts.h"

// Long scans ask go_on with the offset they have reached, block by block;
// once it answers false they stop and their results mean nothing. Null:
// they never stop.
void watch_scans(bool (*go_on)(int32_t offset));

// Where the text of the listing ends (its first 0x1A, or its end).
int32_t end_of_listing();
// The start of the last page_line_limit() shown lines before the offset
// limit (a shown line's start, or the end), as pages show them, or of the
// first line when there are fewer; with the state a page shows from there.
page_start start_of_lines_before(int32_t limit);

// The start of the first shown line at or after from (a shown line's
// start) that holds text, letters of either case alike, with its state;
// the offset is -1 when there is none. The text holds no line end, so it
// is only found within a line.
page_start find_in_listing(page_start from, const char* text);

// The place at offset, a line's start in the file, with the state the
// interpreter has there: it reads on from the nearest known state before
// it, handing only the bytes that can change it (those around ESC and "@")
// to the interpreter.
page_start state_at(int32_t offset, page_start known);
