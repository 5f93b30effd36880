// BIMODEM's files: the upload directory read out of BIMODEM.CFG, and the
// 248-byte entries appended to BIMODEM.PTH.
#include "console/console.h"
#include "picking_files/path_append.h"
#include "picking_files/path_file.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

enum {
    upload_directory_offset = 41,
    upload_directory_max = 80,
};

// Copies at most max characters of text to out and ends them with a NUL.
void copy_text(char* out, const char* text, int max) {
    int i = 0;
    for (; text && text[i] && i < max; ++i) out[i] = text[i];
    out[i] = 0;
}

void start_entry(char* entry, char kind) {
    entry[path_kind_offset] = kind;
    for (int i = 1; i < path_kind_width; ++i) entry[path_kind_offset + i] = ' ';
}

// One field: at most max characters of the text (none for a null text),
// blank-padded to its width.
void put_field(char* entry, int offset, int width, const char* text, int max) {
    copy_text(entry + offset, text, max);
    fit_to_length(entry + offset, width);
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
    start_entry(entry, 'U');
    put_field(entry, upload_name_offset, upload_name_width, name, upload_name_max);
    put_field(entry, upload_gap_offset, upload_gap_width, nullptr, 0);
    put_field(entry, description_offset, description_width, description, description_width);
    return append_whole_entry(entry);
}

save_outcome append_download_entry(const char* name) {
    char entry[path_entry_size + 1];
    start_entry(entry, 'D');
    put_field(entry, download_name_offset, download_name_width, name, download_name_width);
    put_field(entry, download_gap_offset, download_gap_width, nullptr, 0);
    return append_whole_entry(entry);
}
