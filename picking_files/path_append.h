// One 248-byte entry appended to BIMODEM.PTH whole or not at all, and the
// path file emptied, each with what became of it.
#pragma once
#include <stdint.h>

#include "picking_files/path_entry.h"

// Why a change to the path file (or a work file on the way to it) did not
// land. The texts the user reads are in picking/save_message.h.
enum save_outcome {
    saved,
    not_saved_drive_full,
    not_saved_path_file_locked,       // read-only, or a directory in its place
    not_saved_path_file_damaged,      // not whole entries: BIMODEM would misread it
    not_saved_path_file_unreadable,   // its bytes could not be read to check the append
    not_saved_path_file_uncreatable,  // absent, and DOS would not make it
    not_saved_name_unread,            // the tag or name file could not be written or read
    not_saved_listing_unwritten,      // kelvor.dir could not be created
    not_saved_picked_already,         // the file holds an entry of that kind and name
    not_saved_copy_uncreatable,       // the take-back's new copy (kelvor.new) could not be made
    not_saved_files_unrenamed,        // the new copy could not be put in the old one's place
};

// One entry of the file at a time, for whoever reads it so (the append's
// check, a scan, a rewrite): one user at a time, never kept across calls.
extern uint8_t path_entry_buffer[path_entry_size];

// Appends the entry (path_entry_size bytes) unless the file holds its
// pick already (an entry of its kind and name), and checks, after the file is
// closed, that the file is its old length plus one entry with the old bytes
// as they were and the entry after them. Anything else is cut back to the
// old length. A file that is not whole entries is never appended to.
save_outcome append_whole_entry(const char* entry);
// Whether the current drive has the clusters a file of `length` bytes
// needs to grow to `new_length` (0 to new_length: a new file's).
bool room_to_grow(int32_t length, int32_t new_length);
// Cuts BIMODEM.PTH to 0 bytes, creating it when absent (D).
save_outcome empty_whole_path_file();
