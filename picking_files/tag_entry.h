// The road from a tag record to what BIMODEM.PTH gets: the filter over the
// tag file, the name it made, and for a download the entry appended.
// ORBLAX takes a download this way; Get-Pick and Put-Pick take the name
// and first look whether it is picked (a tag of a picked name takes it
// back).
#pragma once
#include <stdint.h>

#include "picking_files/path_append.h"
#include "picking_files/work_files.h"

// Filters the tag file and reads the name back, at most max characters,
// into name (max + 1 bytes). False, with an empty name, when it cannot be
// trusted (read_filtered_name).
inline bool name_from_tag(char* name, int max) {
    filter_tag_file();
    return read_filtered_name(name, max);
}

// Whether the captured cells (a character byte and an attribute byte each)
// show anything but blanks (a blank, a zero byte or FFh: all three show as
// blank). A row without a name appends nothing: BIMODEM would be asked for
// a file called nothing.
bool cells_hold_a_name(const uint8_t* cells, int columns);
// What the last row says of such a row, until the next key.
extern const char no_name_text[];

// The download name of the tag (download_name_width + 1 bytes in name,
// unpadded) appended as one entry; not_saved_name_unread when the name
// cannot be trusted.
save_outcome tag_to_download_entry(char* name);
