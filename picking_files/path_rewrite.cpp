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

bool exists(const char* name) {
    return dos_get_attributes(name) >= 0;
}

// A sum that changes with any byte lost, changed or moved.
uint32_t add_to_sum(uint32_t sum) {
    for (uint8_t b : entry) sum = (sum << 1 | sum >> 31) + b;
    return sum;
}

// Writes the copy of the open old file without the pick's entries, and
// reads it back. The outcome; *removed counts the entries left out.
save_outcome write_copy(int old_handle, char kind, const char* name, int* removed, uint8_t attributes) {
    // Created over a leftover, DOSBox's FAT code would lose its clusters:
    // it is deleted first. The copy gets the old file's attributes.
    dos_delete(PATH_COPY_FILE_NAME);
    int copy = dos_create_with(PATH_COPY_FILE_NAME, attributes & (dos_attr_hidden | dos_attr_system));
    if (copy < 0) return not_saved_copy_uncreatable;
    save_outcome outcome = saved;
    uint32_t sum = 0;
    int kept = 0, got;
    while (outcome == saved && (got = dos_read(old_handle, entry, path_entry_size)) != 0) {
        if (got != path_entry_size) {
            outcome = not_saved_path_file_unreadable;
        } else if (entry_is_pick(entry, kind, name)) {
            ++*removed;
        } else if (dos_write(copy, entry, path_entry_size) != path_entry_size) {
            outcome = not_saved_drive_full;
        } else {
            sum = add_to_sum(sum);
            ++kept;
        }
    }
    // DOSBox on a host folder reports every write whole and fails only at
    // the close: the copy is read back before it counts.
    if (dos_close(copy) != 0 && outcome == saved) outcome = not_saved_drive_full;
    if (outcome != saved) return outcome;
    copy = dos_open(PATH_COPY_FILE_NAME, dos_open_read);
    uint32_t read_sum = 0;
    while (copy >= 0 && (got = dos_read(copy, entry, path_entry_size)) == path_entry_size) {
        read_sum = add_to_sum(read_sum);
        --kept;
    }
    bool whole = copy >= 0 && got == 0 && kept == 0 && read_sum == sum;
    if (copy >= 0) dos_close(copy);
    return whole ? saved : not_saved_drive_full;
}

// Puts the copy in the old file's place: the old file renamed to the
// backup, the copy to BIMODEM.PTH, the backup deleted.
save_outcome replace_old_file() {
    if (dos_rename(PATH_FILE_NAME, PATH_BACKUP_FILE_NAME) != 0) return not_saved_files_unrenamed;
    if (dos_rename(PATH_COPY_FILE_NAME, PATH_FILE_NAME) != 0) {
        // The old file back under its name; failing that, the next start
        // of KELVOR renames it.
        dos_rename(PATH_BACKUP_FILE_NAME, PATH_FILE_NAME);
        return not_saved_files_unrenamed;
    }
    // A backup that stays is deleted at the next start.
    dos_delete(PATH_BACKUP_FILE_NAME);
    return saved;
}

}  // namespace

save_outcome take_back_entries(char kind, const char* name, int* removed) {
    *removed = 0;
    int attributes = dos_get_attributes(PATH_FILE_NAME);
    if (attributes < 0) return not_saved_path_file_unreadable;
    // A read-only file is not to be changed (DOSBox's FAT code would not
    // refuse the renames), and a directory is no path file.
    if (attributes & (dos_attr_read_only | dos_attr_directory | dos_attr_volume_label))
        return not_saved_path_file_locked;
    // A backup beside a whole BIMODEM.PTH is stale; the rename needs its
    // name (one that cannot be deleted makes the rename fail).
    dos_delete(PATH_BACKUP_FILE_NAME);

    int old_handle = dos_open(PATH_FILE_NAME, dos_open_read);
    if (old_handle < 0) return not_saved_path_file_unreadable;
    int32_t length = dos_seek(old_handle, 0, dos_seek_end);
    save_outcome outcome = saved;
    if (length < 0 || dos_seek(old_handle, 0, dos_seek_start) != 0) outcome = not_saved_path_file_unreadable;
    else if (length % path_entry_size != 0) outcome = not_saved_path_file_damaged;
    // The copy may need as many clusters as the old file.
    else if (!room_to_grow(0, length)) outcome = not_saved_drive_full;
    else outcome = write_copy(old_handle, kind, name, removed, attributes);
    dos_close(old_handle);
    if (outcome == saved && *removed > 0) outcome = replace_old_file();
    if (outcome == saved && *removed > 0) return saved;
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
