// Which entries of BIMODEM.PTH are the pick of a name: KELVOR marks its
// picks and takes them back by it.
#pragma once
#include <stdint.h>

#include "picking_files/path_entry.h"

enum : char { download_kind = 'D', upload_kind = 'U' };

// The name field's width of an entry of that kind.
inline int name_field_width(char kind) {
    return kind == download_kind ? download_name_width : upload_name_width;
}

// Whether the entry is of that kind and its name field holds the name as
// the entry writer puts it there: cut to the field, blank-padded.
bool entry_is_pick(const uint8_t* entry, char kind, const char* name);
