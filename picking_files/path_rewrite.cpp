// The crash-safe rewrite of BIMODEM.PTH. The new contents go to a copy of
// KELVOR's own in the same directory and are read back; only then is the
// old file renamed to the backup, the copy renamed to BIMODEM.PTH, and the
// backup deleted. DOS's rename never replaces a file, so the old name is
// freed first; between the two renames only the backup holds the entries,
// which is what recover_path_file looks for.
#include "picking_files/path_rewrite.h"

#include "picking_files/path_scan.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"

namespace {

// One entry at a time: the copy and the read-back.
uint8_t (&entry)[path_entry_size] = path_entry_buffer;

// A sum that changes with any byte lost, changed or moved.
struct check_sum {
    uint32_t a;
    void add(const uint8_t* bytes, int n) {
        for (int i = 0; i < n; ++i) a = (a << 1 | a >> 31) + bytes[i];
    }
};

bool exists(const char* name) {
    uint8_t attributes;
    return dos_get_attributes(name, &attributes) == 0;
}

// DOS's FAT code writes what fits and then comes up short, and DOSBox's
// FAT code reports a write beyond the last free cluster whole: the copy is
// not begun without room for all of the old file.
bool room_for(int32_t length) {
    uint32_t cluster = 0, free_clusters = 0;
    if (!dos_disk_free(&cluster, &free_clusters) || cluster == 0) return true;
    return ((uint32_t)length + cluster - 1) / cluster <= free_clusters;
}

// The copy, read back: its length and its sum must be what was written.
bool copy_reads_back(int32_t length, const check_sum& written) {
    int handle = dos_open(PATH_COPY_FILE_NAME, dos_open_read);
    if (handle < 0) return false;
    check_sum read = {0};
    int32_t total = 0;
    int got;
    while ((got = dos_read(handle, entry, path_entry_size)) > 0) {
        read.add(entry, got);
        total += got;
    }
    dos_close(handle);
    return got == 0 && total == length && read.a == written.a;
}

// Writes the copy without the pick's entries. The outcome; *kept_length
// and *sum describe what went in.
save_outcome write_copy(int old_handle, char kind, const char* name, int* removed, int32_t* kept_length,
                        check_sum* sum) {
    // Created over a leftover, DOSBox's FAT code would lose its clusters:
    // it is deleted first.
    dos_delete(PATH_COPY_FILE_NAME);
    int copy = dos_create(PATH_COPY_FILE_NAME);
    if (copy < 0) return not_saved_copy_uncreatable;
    save_outcome outcome = saved;
    int got;
    while (outcome == saved && (got = dos_read(old_handle, entry, path_entry_size)) != 0) {
        if (got != path_entry_size) {
            outcome = not_saved_path_file_unreadable;
        } else if (entry_is_pick(entry, kind, name)) {
            ++*removed;
        } else if (dos_write(copy, entry, path_entry_size) != path_entry_size) {
            outcome = not_saved_drive_full;
        } else {
            sum->add(entry, path_entry_size);
            *kept_length += path_entry_size;
        }
    }
    if (dos_close(copy) != 0 && outcome == saved) outcome = not_saved_drive_full;
    if (outcome == saved && !copy_reads_back(*kept_length, *sum)) outcome = not_saved_drive_full;
    return outcome;
}

}  // namespace

save_outcome take_back_entries(char kind, const char* name, int* removed) {
    *removed = 0;
    uint8_t attributes = 0;
    if (dos_get_attributes(PATH_FILE_NAME, &attributes) != 0) return not_saved_path_file_unreadable;
    // A read-only file is not to be changed (DOSBox's FAT code would not
    // refuse the renames), and a directory is no path file.
    if (attributes & (dos_attr_read_only | dos_attr_directory | dos_attr_volume_label))
        return not_saved_path_file_locked;
    // A backup left beside a whole BIMODEM.PTH is stale: the rename below
    // needs its name.
    dos_delete(PATH_BACKUP_FILE_NAME);
    if (exists(PATH_BACKUP_FILE_NAME)) return not_saved_files_unrenamed;

    int old_handle = dos_open(PATH_FILE_NAME, dos_open_read);
    if (old_handle < 0) return not_saved_path_file_unreadable;
    int32_t length = dos_seek(old_handle, 0, dos_seek_end);
    save_outcome outcome = saved;
    if (length < 0 || dos_seek(old_handle, 0, dos_seek_start) != 0) outcome = not_saved_path_file_unreadable;
    else if (length % path_entry_size != 0) outcome = not_saved_path_file_damaged;
    else if (!room_for(length)) outcome = not_saved_drive_full;
    int32_t kept_length = 0;
    check_sum sum = {0};
    if (outcome == saved) outcome = write_copy(old_handle, kind, name, removed, &kept_length, &sum);
    dos_close(old_handle);

    if (outcome == saved && *removed == 0) outcome = saved;  // nothing to take back: the old file stays
    else if (outcome == saved && dos_set_attributes(PATH_COPY_FILE_NAME, attributes) != 0)
        outcome = not_saved_files_unrenamed;
    else if (outcome == saved && dos_rename(PATH_FILE_NAME, PATH_BACKUP_FILE_NAME) != 0)
        outcome = not_saved_files_unrenamed;
    else if (outcome == saved && dos_rename(PATH_COPY_FILE_NAME, PATH_FILE_NAME) != 0) {
        // The old file goes back under its name; failing that, the next
        // start of KELVOR renames it.
        dos_rename(PATH_BACKUP_FILE_NAME, PATH_FILE_NAME);
        outcome = not_saved_files_unrenamed;
    }
    if (outcome == saved && *removed > 0) {
        // The new file is in place; a backup that stays is deleted at the
        // next start.
        dos_delete(PATH_BACKUP_FILE_NAME);
        return saved;
    }
    dos_delete(PATH_COPY_FILE_NAME);
    if (outcome != saved) *removed = 0;
    return outcome;
}

void recover_path_file() {
    if (exists(PATH_BACKUP_FILE_NAME)) {
        if (!exists(PATH_FILE_NAME)) dos_rename(PATH_BACKUP_FILE_NAME, PATH_FILE_NAME);
        else dos_delete(PATH_BACKUP_FILE_NAME);
    }
    dos_delete(PATH_COPY_FILE_NAME);
}
