// A page of the list view: listing lines drawn into the list window
// (rows 1-24 of 25), and the help bar on the last row.
#pragma once

#include "picking/listing_reader.h"

// "===>> ", down arrow, blank, up arrow, then the key legend: 79 characters
// from column 1 of the help bar row so that the full-screen window does not
// scroll.
void draw_help_bar();
// Shows the next page of listing_file, one listing line a row, each drawn
// by the capture interpreter. Returns; list_keys takes over.
void show_page();
// What show_page calls once a page is drawn, with the rows that hold its
// listing lines (1 to line_rows): the marks of the picks. Null for none.
void on_page_drawn(void (*after)(int line_rows));
