// Scans of the open listing for End, for PgUp beyond the table of page
// starts, and for find. They go from line end to line end, or to the text,
// with file_find, which searches the file's buffer with memchr (repne scasb
// on DOS): half a megabyte takes well under a second on a slow PC, where a
// byte at a time through file_getc would take several. Each leaves
// listing_file anywhere: the caller goes to the page it shows.
#pragma once
#include <stdint.h>

// The start of the last page_line_limit shown lines before the offset
// limit (a line start), as pages show them, or of the first line when
// there are fewer; limit may lie beyond the end.
int32_t start_of_lines_before(int32_t limit);

// The start of the first shown line at or after from (a line start) that
// holds text, letters of either case alike, or -1. The text holds no line
// end, so it is only found within a line.
int32_t find_in_listing(int32_t from, const char* text);

// Reads one shown line on from listing_file's position; false at the end.
bool skip_shown_line();
