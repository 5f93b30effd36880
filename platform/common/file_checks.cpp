// The checks before a file is written, and a file made again from nothing.
#include "platform/file_checks.h"

#include "platform/pc.h"

bool file_may_be_written(const char* name) {
    int attributes = dos_get_attributes(name);
    return attributes < 0 || !(attributes & (dos_attr_read_only | dos_attr_directory | dos_attr_volume_label));
}

int create_file_anew(const char* name) {
    if (!file_may_be_written(name)) return -1;
    dos_delete(name);  // fails when there is none, which is what we want
    return dos_create(name);
}
