// The list view that Get-Pick and Put-Pick share: pages read straight from
// the open listing into the list window (rows 1-24 of 25), the help bar on
// the last row, and the key loop that moves the row cursor and tags rows.
#pragma once
#include <stdint.h>

#include "picking/capture_line.h"
#include "picking/list_page.h"
#include "picking/listing_reader.h"
#include "picking_files/path_entry.h"

enum {
    get_pick_capture_columns = download_name_width,
    // A whole listing line: Put-Pick's entry gets the full path.
    put_pick_capture_columns = line_width,
};

static_assert((int)put_pick_capture_columns <= (int)capture_row_columns, "a tag captures at most one row");

// Puts every piece of the view's state to its starting value. tag_action is
// the owner's tag: it captures its columns of the cursor's row into the
// cells it is handed (capture_row_columns of them: the view's row buffer,
// which no row is being drawn into while a tag is taken) and writes its
// entry; the key loop then starts again one row down. work_area is the
// owner's view_work_area_bytes, the view's while it runs.
void list_view_start(list_view_owner owner, void (*tag_action)(uint8_t* cells), uint8_t* work_area);
// Takes keys until ESC; ENTER, R and each tag come back into the loop.
// Returns when the user leaves the view; the owner then closes it.
void list_keys();

// The tag file: created anew whenever the key loop (re)starts, so that it
// is empty while a key is awaited; at most one handle is ever open.
void open_tag_file_anew();
// The first `columns` of the captured cells, every one whatever its bytes.
// False when the record did not go in whole, or the close failed.
bool write_tag_record(const uint8_t* cells, int columns);
bool close_tag_file();
