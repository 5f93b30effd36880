// One entry of BIMODEM.PTH: 248 bytes, fixed fields, blank-padded, no line
// ends. A download entry is its kind, the name and blanks; an upload entry
// its kind, the name, blanks and the description.
#pragma once

enum {
    path_entry_size = 248,

    // Both kinds: the letter ('D' or 'U') and seven blanks.
    path_kind_offset = 0,
    path_kind_width = 8,

    // A download entry.
    download_name_offset = path_kind_offset + path_kind_width,
    download_name_width = 12,  // an 8.3 name as a board lists it
    download_gap_offset = download_name_offset + download_name_width,
    download_gap_width = 228,

    // An upload entry. The name field holds a name of up to 79 characters
    // and always a blank after it.
    upload_name_offset = path_kind_offset + path_kind_width,
    upload_name_width = 80,
    upload_name_max = upload_name_width - 1,
    upload_gap_offset = upload_name_offset + upload_name_width,
    upload_gap_width = 80,
    description_offset = upload_gap_offset + upload_gap_width,
    description_width = 80,
};

static_assert(download_gap_offset + download_gap_width == path_entry_size,
              "a download entry's fields fill the entry");
static_assert(description_offset + description_width == path_entry_size,
              "an upload entry's fields fill the entry");
