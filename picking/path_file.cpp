// BIMODEM's files: the upload directory read out of BIMODEM.CFG, and the
// 248-byte entries appended to BIMODEM.PTH.
#include "console/console.h"
#include "picking/path_file.h"
#include "picking/path_append.h"
#include "picking/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

enum {
    upload_directory_offset = 41,
    upload_directory_max = 80,
    entry_kind_width = 8,       // the letter and seven blanks
    upload_name_width = 79,     // so that a blank always follows the name
    upload_gap_width = 81,
    description_width = 80,
    download_name_width = 12,
    download_gap_width = 228,
};

// Copies at most max characters of text to out and ends them with a NUL.
void copy_text(char* out, const char* text, int max) {
    int i = 0;
    for (; text && text[i] && i < max; ++i) out[i] = text[i];
    out[i] = 0;
}

char* start_entry(char* entry, char kind) {
    entry[0] = kind;
    for (int i = 1; i < entry_kind_width; ++i) entry[i] = ' ';
    return entry + entry_kind_width;
}

}  // namespace

void read_upload_directory(char* out) {
    out[0] = 0;
    // Opened for reading only: a configuration kept read-only (on a
    // write-protected disk, or set so against changes) still gives its
    // directory. One that cannot be opened gives none.
    text_file* f = file_open(CONFIG_FILE_NAME, "r");
    if (!f) return;
    int length = 0;
    if (file_seek(f, upload_directory_offset) == 0) {
        while (length < upload_directory_max) {
            int c = file_getc(f);
            if (c < 0 || c == ' ' || c == 0) break;
            out[length++] = (char)c;
        }
    }
    out[length] = 0;
    file_close(f);
}

save_outcome append_upload_entry(const char* name, const char* description) {
    char entry[path_entry_size + 1];
    char* p = start_entry(entry, 'U');
    copy_text(p, name, upload_name_width);
    fit_to_length(p, upload_name_width);
    p += upload_name_width;
    p[0] = 0;
    fit_to_length(p, upload_gap_width);
    p += upload_gap_width;
    copy_text(p, description, description_width);
    fit_to_length(p, description_width);
    return append_whole_entry(entry);
}

save_outcome append_download_entry(const char* name) {
    char entry[path_entry_size + 1];
    char* p = start_entry(entry, 'D');
    copy_text(p, name, download_name_width);
    fit_to_length(p, download_name_width);
    p += download_name_width;
    p[0] = 0;
    fit_to_length(p, download_gap_width);
    return append_whole_entry(entry);
}
