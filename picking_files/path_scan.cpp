// BIMODEM.PTH entry by entry, and the entries that are a name's pick.
#include "picking_files/path_scan.h"

#include "picking_files/work_files.h"
#include "platform/pc.h"

bool entry_is_pick(const uint8_t* entry, char kind, const char* name) {
    if (entry[path_kind_offset] != (uint8_t)kind) return false;
    const uint8_t* field = entry + download_name_offset;
    for (int i = 0, width = name_field_width(kind); i < width; ++i) {
        uint8_t want = *name ? (uint8_t)*name++ : ' ';
        if (field[i] != want) return false;
    }
    return true;
}

bool path_reader_open(path_reader* r, uint8_t* buffer) {
    r->entry = buffer;
    r->failed = false;
    r->handle = dos_open(PATH_FILE_NAME, dos_open_read);
    return r->handle >= 0;
}

bool path_reader_next(path_reader* r) {
    if (r->handle < 0 || r->failed) return false;
    int got = dos_read(r->handle, r->entry, path_entry_size);
    if (got == path_entry_size) return true;
    r->failed = got != 0;
    return false;
}

void path_reader_close(path_reader* r) {
    if (r->handle >= 0) dos_close(r->handle);
    r->handle = -1;
}

bool path_file_holds(char kind, const char* name, uint8_t* buffer) {
    int handle = dos_open(PATH_FILE_NAME, dos_open_read);
    if (handle < 0) return false;
    bool held = false;
    while (!held && dos_read(handle, buffer, path_entry_size) == path_entry_size)
        held = entry_is_pick(buffer, kind, name);
    dos_close(handle);
    return held;
}
