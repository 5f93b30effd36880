// The view's picks: counted in the path file, their sizes remembered.
#include "picking/pick_set.h"

#include "picking_files/path_append.h"
#include "picking_files/path_scan.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"

namespace {

enum { bit_bytes = (remembered_picks + 7) / 8 };

struct pick_set_state {
    char kind;
    int16_t count;  // entries of the kind in the file when it was read last
    // Which of the first remembered_picks have a known size, and the sum
    // of those sizes: a size is learnt once (its row drawn, an upload's
    // file) and given back when its pick leaves.
    uint8_t known[bit_bytes];
    uint32_t known_bytes;
    uint8_t leaving[bit_bytes];  // the picks a take-back is about to remove
    const char* leaving_name;
};
pick_set_state picks;

bool bit(const uint8_t* bits, int k) {
    return k < remembered_picks && (bits[(unsigned)k / 8] >> (k & 7) & 1);
}

// Bit k (below remembered_picks) on or off.
__attribute__((noinline)) void set_bit(uint8_t* bits, int k, bool on) {
    uint8_t mask = (uint8_t)(1 << (k & 7));
    uint8_t& b = bits[(unsigned)k / 8];
    b = (uint8_t)(on ? b | mask : b & ~mask);
}

// An upload's size is its file's. The entry's name field is ended in
// place: the entry is read no further.
uint32_t upload_file_size(uint8_t* entry) {
    uint8_t* name = entry + upload_name_offset;
    name[upload_name_max] = ' ';
    int n = 0;
    while (name[n] != ' ') ++n;
    name[n] = 0;
    dos_find_data found;
    return dos_find_first((const char*)name, dos_attr_read_only | dos_attr_hidden | dos_attr_system, &found) == 0
               ? found.size
               : size_unknown;
}

bool any_leaving;
uint32_t leaving_size;  // an upload's

void note_leaving(int index, const uint8_t* entry) {
    if (!entry_is_pick(entry, picks.kind, picks.leaving_name)) return;
    if (!any_leaving && picks.kind == upload_kind) leaving_size = upload_file_size(path_entry_buffer);
    any_leaving = true;
    if (index < remembered_picks) set_bit(picks.leaving, index, true);
}

}  // namespace

void picks_start(char kind) {
    picks = {};
    picks.kind = kind;
}

char picks_kind() {
    return picks.kind;
}

void picks_scan(void (*visit)(int index, const uint8_t* entry)) {
    int handle = dos_open(PATH_FILE_NAME, dos_open_read);
    int k = 0;
    while (handle >= 0 && dos_read(handle, path_entry_buffer, path_entry_size) == path_entry_size) {
        if (path_entry_buffer[path_kind_offset] != (uint8_t)picks.kind) continue;
        if (visit) visit(k, path_entry_buffer);
        if (picks.kind == upload_kind && !bit(picks.known, k)) picks_set_size(k, upload_file_size(path_entry_buffer));
        ++k;
    }
    if (handle >= 0) dos_close(handle);
    picks.count = (int16_t)k;
}

void picks_set_size(int index, uint32_t size) {
    uint32_t sum = picks.known_bytes + size;
    // A sum beyond 4 GB leaves the size unknown.
    if (index >= remembered_picks || bit(picks.known, index) || size == size_unknown || sum < size) return;
    picks.known_bytes = sum;
    set_bit(picks.known, index, true);
}

void picks_add_last(uint32_t size) {
    picks_scan(nullptr);
    picks_set_size(picks.count - 1, size);
}

bool picks_take_back_begin(const char* name) {
    for (uint8_t& b : picks.leaving) b = 0;
    picks.leaving_name = name;
    any_leaving = false;
    picks_scan(note_leaving);
    return any_leaving;
}

void picks_take_back_end(int removed, uint32_t size) {
    if (removed == 0) return;
    if (picks.kind == upload_kind) size = leaving_size;
    picks.count = (int16_t)(picks.count - removed);
    // The picks after those that left move up to their places: each bit is
    // read, cleared, and written to its new place (kept <= k: no bit is
    // written before it is read).
    for (int k = 0, kept = 0; k < remembered_picks; ++k) {
        bool known = bit(picks.known, k);
        set_bit(picks.known, k, false);
        if (!bit(picks.leaving, k)) set_bit(picks.known, kept++, known);
        // Its size as learnt is the row's: what the row gives now.
        else if (known && size != size_unknown) picks.known_bytes -= size;
    }
}

pick_totals picks_totals() {
    pick_totals t = {picks.count, picks.count, picks.known_bytes};
    for (int k = 0; k < picks.count; ++k) t.unknown -= bit(picks.known, k);
    return t;
}
