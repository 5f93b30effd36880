// What both programs do before a file is written or made again, over the
// DOS services of platform/pc.h (the code is in platform/common).
#pragma once

// False when the name is an entry DOS must not write: read-only, a
// directory or a volume label (4300h). DOSBox's FAT code on a mounted
// image does not enforce the read-only bit, and writes a second entry
// beside a directory of the name, so asking DOS to open it proves nothing.
// A name with no entry may be written.
bool file_may_be_written(const char* name);
// Creates the file empty: refused (-1) where file_may_be_written says no;
// an existing file is deleted first (41h), because DOSBox's FAT code,
// creating over an existing file, drops the old cluster chain without
// freeing it. Whoever holds the file open closes it first. A handle or -1.
int create_file_anew(const char* name);
