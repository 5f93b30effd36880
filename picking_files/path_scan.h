// Reading BIMODEM.PTH entry by entry, and telling which entries are the
// pick of a name: both programs refuse to pick a name twice, and KELVOR
// marks its picks and takes them back.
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

// The file read whole entries at a time, through a buffer of the caller's
// (path_entry_size bytes).
struct path_reader {
    int handle;       // -1 when the file could not be opened
    uint8_t* entry;   // the entry read last
    bool failed;      // a read came back short or failed
};
// False (and nothing to close) when there is no file to read.
bool path_reader_open(path_reader* r, uint8_t* buffer);
// The next whole entry into r->entry; false at the end, or when a read
// fails or ends inside an entry (r->failed).
bool path_reader_next(path_reader* r);
void path_reader_close(path_reader* r);

// Whether BIMODEM.PTH holds the pick already. A file that cannot be read
// holds none that can be seen: the append then finds out why.
bool path_file_holds(char kind, const char* name, uint8_t* buffer);
