// The entries of BIMODEM.PTH that are a name's pick.
#include "picking_files/path_scan.h"

bool entry_is_pick(const uint8_t* entry, char kind, const char* name) {
    if (entry[path_kind_offset] != (uint8_t)kind) return false;
    const uint8_t* field = entry + download_name_offset;
    for (int i = 0, width = name_field_width(kind); i < width; ++i) {
        uint8_t want = *name ? (uint8_t)*name++ : ' ';
        if (field[i] != want) return false;
    }
    return true;
}
