// The view's picks: the path file's entries of one kind, by hash and size.
#include "picking/pick_set.h"

#include "picking_files/path_append.h"
#include "picking_files/path_scan.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"

namespace {

enum : uint8_t { any_file = dos_attr_read_only | dos_attr_hidden | dos_attr_system };

struct pick_set_state {
    char kind;
    // BIMODEM.PTH as it was read last; length -1 when there was none.
    int32_t file_length;
    uint16_t file_time, file_date;
    int16_t count;       // entries of the kind in the file
    int16_t remembered;  // the first ones of them, in the tables below
    uint16_t hash[remembered_picks];
    // Which remembered picks have a known size, and those sizes' sum: a
    // size is learnt once (a row drawn, an upload's file) and given back
    // when its pick leaves.
    uint8_t known[(remembered_picks + 7) / 8];
    uint32_t known_bytes;
    // The remembered picks a take-back is about to remove.
    uint8_t leaving[(remembered_picks + 7) / 8];
};
pick_set_state picks;

bool bit(const uint8_t* bits, int k) {
    return bits[k / 8] >> (k % 8) & 1;
}
void set_bit(uint8_t* bits, int k, bool on) {
    uint8_t mask = (uint8_t)(1 << k % 8);
    bits[k / 8] = (uint8_t)(on ? bits[k / 8] | mask : bits[k / 8] & ~mask);
}

uint16_t hash_bytes(const uint8_t* bytes, int length, int width) {
    // FNV-1a, folded to 16 bits.
    uint32_t h = 2166136261u;
    for (int i = 0; i < width; ++i) {
        h ^= i < length ? bytes[i] : ' ';
        h *= 16777619u;
    }
    return (uint16_t)(h ^ h >> 16);
}

// An upload's size is its file's.
uint32_t upload_size(const uint8_t* entry) {
    char name[upload_name_width + 1];
    int n = 0;
    for (; n < upload_name_width && entry[upload_name_offset + n] != ' '; ++n)
        name[n] = (char)entry[upload_name_offset + n];
    name[n] = 0;
    dos_find_data found;
    return n > 0 && dos_find_first(name, any_file, &found) == 0 ? found.size : size_unknown;
}

bool stat_file(int32_t* length, uint16_t* time, uint16_t* date) {
    dos_find_data found;
    if (dos_find_first(PATH_FILE_NAME, any_file, &found) != 0) return false;
    *length = (int32_t)found.size;
    *time = found.time;
    *date = found.date;
    return true;
}

// Reads the whole file; picks from index `start` on come into the tables.
void read_from(int start) {
    if (start == 0) {
        for (uint8_t& b : picks.known) b = 0;
        picks.known_bytes = 0;
    }
    picks.remembered = (int16_t)start;
    if (!stat_file(&picks.file_length, &picks.file_time, &picks.file_date)) {
        picks.file_length = -1;
        picks.count = picks.remembered;
        return;
    }
    path_reader r;
    int k = 0;
    if (path_reader_open(&r, path_entry_buffer)) {
        while (path_reader_next(&r)) {
            if (r.entry[path_kind_offset] != (uint8_t)picks.kind) continue;
            if (k >= start && k < remembered_picks) {
                picks.hash[k] = entry_hash(r.entry);
                picks.remembered = (int16_t)(k + 1);
                set_bit(picks.known, k, false);
                if (picks.kind == upload_kind) picks_set_size(k, upload_size(r.entry));
            }
            ++k;
        }
        path_reader_close(&r);
    }
    picks.count = (int16_t)k;
}

}  // namespace

void picks_start(char kind) {
    picks = {};
    picks.kind = kind;
    read_from(0);
}

char picks_kind() {
    return picks.kind;
}

void picks_refresh() {
    int32_t length = -1;
    uint16_t time = 0, date = 0;
    if (!stat_file(&length, &time, &date)) length = -1;
    if (length == picks.file_length && time == picks.file_time && date == picks.file_date) return;
    // Entries are only ever appended while the view is open (ORBLAX, this
    // view): a longer file is read on from the picks known.
    read_from(picks.file_length >= 0 && length > picks.file_length ? picks.remembered : 0);
}

uint16_t pick_hash(const char* name) {
    int n = 0;
    while (name[n]) ++n;
    return hash_bytes((const uint8_t*)name, n, name_field_width(picks.kind));
}

uint16_t entry_hash(const uint8_t* entry) {
    int width = name_field_width(picks.kind);
    return hash_bytes(entry + download_name_offset, width, width);
}

bool picks_hash_known(uint16_t hash) {
    for (int k = 0; k < picks.remembered; ++k)
        if (picks.hash[k] == hash) return true;
    return false;
}

bool picks_scan(void (*visit)(int index, const uint8_t* entry)) {
    path_reader r;
    if (!path_reader_open(&r, path_entry_buffer)) return false;
    int k = 0;
    while (path_reader_next(&r))
        if (r.entry[path_kind_offset] == (uint8_t)picks.kind) visit(k++, r.entry);
    bool whole = !r.failed;
    path_reader_close(&r);
    return whole;
}

void picks_set_size(int index, uint32_t size) {
    if (index < 0 || index >= picks.remembered || bit(picks.known, index) || size == size_unknown) return;
    uint32_t sum = picks.known_bytes + size;
    if (sum < size) return;  // beyond 4 GB: of unknown size
    picks.known_bytes = sum;
    set_bit(picks.known, index, true);
}

void picks_set_last_size(uint32_t size) {
    picks_set_size(picks.count - 1, size);
}

namespace {

const char* leaving_name;

void note_leaving(int index, const uint8_t* entry) {
    if (index < picks.remembered && entry_is_pick(entry, picks.kind, leaving_name)) set_bit(picks.leaving, index, true);
}

}  // namespace

void picks_take_back_begin(const char* name) {
    for (uint8_t& b : picks.leaving) b = 0;
    leaving_name = name;
    picks_scan(note_leaving);
}

void picks_take_back_end(bool taken_back, uint32_t size) {
    if (!taken_back) return;
    int kept = 0;
    for (int k = 0; k < picks.remembered; ++k) {
        bool known = bit(picks.known, k);
        if (bit(picks.leaving, k)) {
            if (known) picks.known_bytes -= size;
            continue;
        }
        picks.hash[kept] = picks.hash[k];
        set_bit(picks.known, kept, known);
        ++kept;
    }
    // The rest of the file's picks come in behind the ones kept.
    read_from(kept);
}

pick_totals picks_totals() {
    pick_totals t = {picks.count, picks.count, picks.known_bytes};
    for (int k = 0; k < picks.remembered; ++k) t.unknown -= bit(picks.known, k);
    return t;
}
