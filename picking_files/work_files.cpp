// The tag record and the file-name filters: the captured cells of a row
// become a bare file name in the name file.
#include "picking_files/work_files.h"

#include "platform/file_checks.h"
#include "platform/pc.h"
#include "platform/text_file.h"

namespace {

// What became of the last tag record and the last filter run.
struct work_file_state {
    bool record_whole;
    bool name_whole;
    int name_length;
};
work_file_state state;

// Every printable character stays: the drive and path around a name, and
// ` { } ~, which DOS allows in names (a short name made from a long one
// carries a tilde). Blanks and control codes are what stands around a name
// on the screen.
bool is_name_character(uint8_t c) {
    return c >= 0x21 && c <= 0x7E;
}

// A name ends at the first blank after its first character: what stands
// beside it on the row (a size, a date) is no part of it. Blanks before it
// are dropped: BIMODEM would look for a file whose name starts with one.
void filter_cells() {
    int tags = dos_open(TAG_FILE_NAME, dos_open_read);
    if (tags >= 0 && dos_is_device(tags)) {
        dos_close(tags);
        tags = -1;
    }
    text_file* name = file_open(NAME_FILE_NAME, "w");
    // A missing tag file gives an empty name, never the one before.
    state.name_whole = false;
    state.name_length = 0;
    bool read_all = false;
    if (tags >= 0 && name) {
        uint8_t chunk[64];
        // Counted over the whole file, so that a read that comes back
        // short can never make an attribute byte look like a character.
        uint32_t at = 0;
        bool begun = false, ended = false;
        int n = 0;
        while (!ended && (n = dos_read(tags, chunk, sizeof chunk)) > 0) {
            for (int i = 0; i < n && !ended; ++i, ++at) {
                if (at % 2 != 0) continue;  // the cell's attribute
                uint8_t c = chunk[i];
                if (c >= 'a' && c <= 'z') c = (uint8_t)(c - 'a' + 'A');
                ended = c == ' ' && begun;
                if (!ended && is_name_character(c)) {
                    if (file_putc(c, name) >= 0) ++state.name_length;
                    begun = true;
                }
            }
        }
        // The name ended at its blank, or every cell was read.
        read_all = ended || n == 0;
    }
    if (name) {
        file_flush(name);
        bool closed = file_close(name) == 0;
        state.name_whole = state.record_whole && read_all && closed;
    }
    if (tags >= 0) dos_close(tags);
}

}  // namespace

int create_tag_file() {
    state.record_whole = false;
    int handle = create_file_anew(TAG_FILE_NAME);
    if (handle >= 0 && dos_is_device(handle)) {
        dos_close(handle);
        handle = -1;
    }
    return handle;
}

bool write_tag_cells(int handle, const uint8_t* cells, int count) {
    // One write: a full disk leaves a shorter record, never a shifted one.
    int bytes = count * 2;
    state.record_whole = handle >= 0 && dos_write(handle, cells, (uint16_t)bytes) == bytes;
    return state.record_whole;
}

bool close_tag_record(int handle) {
    bool closed = dos_close(handle) == 0;
    state.record_whole = state.record_whole && closed;
    return closed;
}

bool read_filtered_name(char* name, int max) {
    name[0] = 0;
    if (!state.name_whole) return false;
    text_file* f = file_open(NAME_FILE_NAME, "r");
    if (!f) return false;
    int length = file_read_line(name, max + 1, f);
    file_close(f);
    if (length < 0) length = 0;
    name[length] = 0;
    int expected = state.name_length < max ? state.name_length : max;
    if (length == expected) return true;
    name[0] = 0;
    return false;
}

void filter_tag_file() {
    filter_cells();
}
