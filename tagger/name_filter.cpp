// ORBLAX's name filter: lower case to upper case; upper case, digits, the
// blank and 28 punctuation characters kept; everything else dropped.
#include "picking/work_files.h"
#include "platform/text_file.h"
#include "tagger/orblax.h"

namespace {

// -1 when the byte is dropped.
int filtered(int c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c < 0x20 || c > 0x7E) return -1;
    if (c == '`' || c == '{' || c == '}' || c == '~') return -1;
    return c;
}

}  // namespace

void filter_tag_file_keeping_blanks() {
    text_file* in = file_open(TAG_FILE_NAME, "r");
    text_file* out = file_open(NAME_FILE_NAME, "w");
    if (in && out) {
        int c;
        while ((c = file_getc(in)) != -1) {
            int kept = filtered(c);
            if (kept != -1) file_putc(kept, out);
        }
    }
    if (out) file_close(out);
    if (in) file_close(in);
}
