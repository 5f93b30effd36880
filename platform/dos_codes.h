// The numbers DOS's file functions take and give, by name: the access
// code of 3Dh (open), the origin of 42h (seek) and the attribute bits of a
// directory entry (3Ch, 43h, 4Eh/4Fh).
#pragma once
#include <stdint.h>

// 3Dh, AL bits 2-0.
enum dos_open_mode : uint8_t {
    dos_open_read = 0,
    dos_open_write = 1,
    dos_open_read_write = 2,
};

// 42h, AL: where the offset counts from.
enum dos_seek_origin : uint8_t {
    dos_seek_start = 0,
    dos_seek_current = 1,
    dos_seek_end = 2,
};

// A directory entry's attribute byte; a search attribute of 4Eh names the
// hidden, system, volume label and directory entries it also wants.
enum dos_attribute : uint8_t {
    dos_attr_read_only = 0x01,
    dos_attr_hidden = 0x02,
    dos_attr_system = 0x04,
    dos_attr_volume_label = 0x08,
    dos_attr_directory = 0x10,
    dos_attr_archive = 0x20,
};
