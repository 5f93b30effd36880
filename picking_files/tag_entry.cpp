// The road from a tag record to a download entry.
#include "picking_files/tag_entry.h"

#include "picking_files/path_file.h"
#include "picking_files/work_files.h"

save_outcome tag_to_download_entry(char* name) {
    if (!name_from_tag(name, download_name_width)) return not_saved_name_unread;
    return append_download_entry(name);
}
