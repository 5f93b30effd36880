// The file-name filter: the tag file's captured cells become a bare file
// name in the name file.
#include "picking/work_files.h"
#include "platform/text_file.h"

namespace {

// The characters a DOS file name (with its path) may hold: 0x21-0x7E
// without ` { } ~. Blanks, control codes and so the attribute bytes of the
// captured cells, 0x7F and everything above it are dropped.
bool is_name_character(int c) {
    if (c < 0x21 || c > 0x7E) return false;
    return c != 0x60 && c != 0x7B && c != 0x7D && c != 0x7E;
}

}  // namespace

void filter_tag_file() {
    text_file* tags = file_open(TAG_FILE_NAME, "r");
    text_file* name = file_open(NAME_FILE_NAME, "w");
    // A missing tag file gives an empty name, never the one before.
    if (tags && name) {
        for (int c = file_getc(tags); c >= 0; c = file_getc(tags)) {
            if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
            if (is_name_character(c)) file_putc(c, name);
        }
    }
    if (name) {
        file_flush(name);
        file_close(name);
    }
    if (tags) file_close(tags);
}
