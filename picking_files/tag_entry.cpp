// The road from a tag record to a download entry.
#include "picking_files/tag_entry.h"

#include "picking_files/path_file.h"
#include "picking_files/work_files.h"

// Runs the filter, then appends what it read back; a name of 15 characters is cut to 12 and still
// goes on to the append.
save_outcome tag_to_download_entry(char* name) {
    if (!name_from_tag(name, download_name_width)) return not_saved_name_unread;
    return append_download_entry(name);
}

const char no_name_text[] = "No file name on this row";

bool cells_hold_a_name(const uint8_t* cells, int columns) {
    for (int i = 0; i < columns; ++i) {
        // Column 3's character is byte 6; its attribute, byte 7, is never looked at.
        uint8_t c = cells[2 * i];
        if (c != ' ' && c != 0 && c != 0xFF) return true;
    }
    return false;
}
