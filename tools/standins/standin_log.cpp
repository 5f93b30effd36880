// STANDIN.LOG: one line per run of a stand-in, in the order they ran.
#include "platform/pc.h"
#include "tools/standins/standin_log.h"

namespace {

enum { line_max = 160 };

// Stops at 158 characters, so the caller's CR and LF still fit in the 160-byte line; longer
// command lines are cut short.
int append_text(char* line, int length, const char* text) {
    while (*text && length < line_max - 2) line[length++] = *text++;
    return length;
}

}  // namespace

void record_command_line(const char* name, int argc, char** argv) {
    char line[line_max];
    int length = append_text(line, 0, name);
    for (int i = 1; i < argc; ++i) {
        length = append_text(line, length, " ");
        length = append_text(line, length, argv[i]);
    }
    line[length++] = '\r';
    line[length++] = '\n';

    int handle = dos_open("STANDIN.LOG", 1);
    if (handle < 0) handle = dos_create("STANDIN.LOG");
    if (handle < 0) return;
    // An opened file starts at offset 0, so without this move to the end the new line would
    // overwrite those of earlier runs.
    dos_seek(handle, 0, 2);
    dos_write(handle, line, (uint16_t)length);
    dos_close(handle);
}
