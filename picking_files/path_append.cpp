// The checked append to BIMODEM.PTH. BIMODEM reads the file as 248-byte
// records, so one short record shifts every record after it: a failed
// append must leave the file exactly as it was. The write's count alone
// does not tell: DOSBox on a host folder buffers writes, reports every byte
// written and fails only when the file is closed, keeping part of the
// entry. So the file is read back once it is closed.
#include "picking_files/path_append.h"

#include "picking_files/path_entry.h"
#include "picking_files/path_scan.h"
#include "picking_files/work_files.h"
#include "platform/file_checks.h"
#include "platform/pc.h"

uint8_t path_entry_buffer[path_entry_size];

namespace {

enum : uint8_t {
    any_entry = dos_attr_read_only | dos_attr_hidden | dos_attr_system | dos_attr_directory,
};

// One entry's worth of the file at a time, for the sums and the read-back.
uint8_t (&chunk)[path_entry_size] = path_entry_buffer;

bool path_file_exists() {
    dos_find_data found;
    return dos_find_first(PATH_FILE_NAME, any_entry, &found) == 0;
}

// Fletcher's sum over the file's first `length` bytes, read from its start;
// false when they cannot all be read. With an entry, *held tells whether
// one of the file's entries picks what it does.
bool sum_first_bytes(int handle, int32_t length, uint32_t* sum, const char* entry = nullptr, bool* held = nullptr) {
    if (dos_seek(handle, 0, dos_seek_start) != 0) return false;
    uint32_t a = 0, b = 0;
    for (int32_t done = 0; done < length;) {
        int32_t left = length - done;
        int want = left < path_entry_size ? (int)left : path_entry_size;
        int got = dos_read(handle, chunk, (uint16_t)want);
        if (got <= 0) return false;
        if (entry && got == path_entry_size && done % path_entry_size == 0 &&
            entry_is_pick(chunk, entry[path_kind_offset], entry + download_name_offset))
            *held = true;
        // Both stay below 65535, so one subtraction takes each modulo.
        for (int i = 0; i < got; ++i) {
            if ((a += chunk[i]) >= 65535) a -= 65535;
            if ((b += a) >= 65535) b -= 65535;
        }
        done += got;
    }
    *sum = b << 16 | a;
    return true;
}

bool entry_landed(int32_t old_length, uint32_t old_sum, const char* entry) {
    int handle = dos_open(PATH_FILE_NAME, dos_open_read);
    if (handle < 0) return false;
    uint32_t sum = 0;
    bool whole = dos_seek(handle, 0, dos_seek_end) == old_length + path_entry_size &&
                 sum_first_bytes(handle, old_length, &sum) && sum == old_sum &&
                 dos_read(handle, chunk, path_entry_size) == path_entry_size;
    for (int i = 0; whole && i < path_entry_size; ++i) whole = chunk[i] == (uint8_t)entry[i];
    dos_close(handle);
    return whole;
}

// Writing no bytes sets the file's end at the file position; it needs no
// room on the disk, so it works on a full one.
void cut_back(int32_t old_length) {
    int handle = dos_open(PATH_FILE_NAME, dos_open_write);
    if (handle < 0) return;
    if (dos_seek(handle, old_length, dos_seek_start) == old_length) dos_write(handle, chunk, 0);
    dos_close(handle);
}

}  // namespace

// DOS's FAT code writes what fits into a cluster's slack and then comes up
// short, and DOSBox's FAT code cannot cut a file shorter again (a write of
// no bytes leaves its length), nor reports a write beyond the last free
// cluster short: on a full FAT drive nothing is begun. A drive DOS knows
// nothing of is tried.
bool room_to_grow(int32_t length, int32_t new_length) {
    uint32_t cluster = 0, free_clusters = 0;
    if (!dos_disk_free(&cluster, &free_clusters) || cluster == 0) return true;
    uint32_t held = ((uint32_t)length + cluster - 1) / cluster;
    uint32_t needed = ((uint32_t)new_length + cluster - 1) / cluster;
    return needed - held <= free_clusters;
}

save_outcome append_whole_entry(const char* entry) {
    if (!file_may_be_written(PATH_FILE_NAME)) return not_saved_path_file_locked;
    int handle = dos_open(PATH_FILE_NAME, dos_open_read_write);
    if (handle < 0) {
        if (path_file_exists()) return not_saved_path_file_locked;
        handle = create_file_anew(PATH_FILE_NAME);
        if (handle < 0) return not_saved_path_file_uncreatable;
    }
    int32_t old_length = 0;
    uint32_t old_sum = 0;
    bool held = false;
    save_outcome refused = saved;
    if (dos_is_device(handle)) refused = not_saved_path_file_locked;
    else if ((old_length = dos_seek(handle, 0, dos_seek_end)) < 0 ||
             !sum_first_bytes(handle, old_length, &old_sum, entry, &held))
        refused = not_saved_path_file_unreadable;
    else if (held) refused = not_saved_picked_already;  // BIMODEM would fetch or send the file twice
    else if (old_length % path_entry_size != 0) refused = not_saved_path_file_damaged;
    else if (!room_to_grow(old_length, old_length + path_entry_size)) refused = not_saved_drive_full;
    if (refused != saved) {
        dos_close(handle);
        return refused;
    }
    int written = -1;
    if (dos_seek(handle, 0, dos_seek_end) == old_length) written = dos_write(handle, entry, path_entry_size);
    bool closed = dos_close(handle) == 0;
    if (written == path_entry_size && closed && entry_landed(old_length, old_sum, entry)) return saved;
    cut_back(old_length);
    return not_saved_drive_full;
}

save_outcome empty_whole_path_file() {
    // Made anew (deleted, then created), where a write of no bytes is not
    // understood by every FAT code. A read-only file or a directory is
    // refused before anything is opened for writing.
    if (!file_may_be_written(PATH_FILE_NAME)) return not_saved_path_file_locked;
    int handle = create_file_anew(PATH_FILE_NAME);
    if (handle < 0) return path_file_exists() ? not_saved_path_file_locked : not_saved_path_file_uncreatable;
    bool closed = dos_close(handle) == 0;
    int check = dos_open(PATH_FILE_NAME, dos_open_read);
    bool empty = check >= 0 && dos_seek(check, 0, dos_seek_end) == 0;
    if (check >= 0) dos_close(check);
    return closed && empty ? saved : not_saved_path_file_locked;
}
