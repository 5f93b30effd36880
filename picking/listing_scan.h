// Scans of the open listing for End, for PgUp beyond the table of page
// starts, and for find. They go from line end to line end, or to the text,
// with file_find, which reads 4000-byte blocks into view_work_area and
// searches them with memchr (repne scasb on DOS): half a megabyte takes
// well under a second on a slow PC, where a byte at a time through
// file_getc would take several. Each leaves listing_file anywhere: the
// caller goes to the page it shows.
#pragma once
#include <stdint.h>

// Where the text of the listing ends (its first 0x1A, or its end).
int32_t end_of_listing();
// The start of the last page_line_limit shown lines before the offset
// limit (a line start, or the end), as pages show them, or of the first
// line when there are fewer.
int32_t start_of_lines_before(int32_t limit);

// The start of the first shown line at or after from (a line start) that
// holds text, letters of either case alike, or -1. The text holds no line
// end, so it is only found within a line.
int32_t find_in_listing(int32_t from, const char* text);

