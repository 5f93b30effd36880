// The tag record and the file-name filters: the captured cells of a row
// become a bare file name in the name file.
#include "picking/work_files.h"

#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

// Every printable character stays: the drive and path around a name, and
// ` { } ~, which DOS allows in names (a short name made from a long one
// carries a tilde). Blanks and control codes are what stands around a name
// on the screen.
bool is_name_character(uint8_t c, bool keep_blank) {
    if (c == ' ') return keep_blank;
    return c >= 0x21 && c <= 0x7E;
}

// A name ends at the first blank after its first character: what stands
// beside it on the row (a size, a date) is no part of it. Blanks before it
// are dropped, or kept where the filter keeps blanks.
void filter_cells(bool keep_blank) {
    int tags = dos_open(TAG_FILE_NAME, 0);
    text_file* name = file_open(NAME_FILE_NAME, "w");
    // A missing tag file gives an empty name, never the one before.
    if (tags >= 0 && name) {
        uint8_t chunk[64];
        // Counted over the whole file, so that a read that comes back
        // short can never make an attribute byte look like a character.
        uint32_t at = 0;
        bool begun = false, ended = false;
        for (int n; !ended && (n = dos_read(tags, chunk, sizeof chunk)) > 0;) {
            for (int i = 0; i < n && !ended; ++i, ++at) {
                if (at % 2 != 0) continue;  // the cell's attribute
                uint8_t c = chunk[i];
                if (c >= 'a' && c <= 'z') c = (uint8_t)(c - 'a' + 'A');
                ended = c == ' ' && begun;
                if (!ended && is_name_character(c, keep_blank)) {
                    file_putc(c, name);
                    begun |= c != ' ';
                }
            }
        }
    }
    if (name) {
        file_flush(name);
        file_close(name);
    }
    if (tags >= 0) dos_close(tags);
}

}  // namespace

int create_tag_file() {
    return dos_create(TAG_FILE_NAME);
}

void write_tag_cells(int handle, const uint8_t* cells, int count) {
    // One write: a full disk leaves a shorter record, never a shifted one.
    if (handle >= 0) dos_write(handle, cells, (uint16_t)(count * 2));
}

void filter_tag_file() {
    filter_cells(false);
}

void filter_tag_file_keeping_blanks() {
    filter_cells(true);
}
