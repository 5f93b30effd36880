// Finding a command where COMMAND.COM would: the current directory, then
// the directories of PATH, separated by semicolons.
#include "platform/common/program_search.h"

#include "platform/pc.h"

namespace {

enum { pattern_size = 128 };  // what a DOS path may hold, with its NUL

const char* const extensions[] = {".COM", ".EXE", ".BAT"};

// The directory (length bytes of dir, possibly none), a backslash unless it
// ends in one or a drive's colon, the name and the extension.
bool found_in(const char* dir, int length, const char* name) {
    for (const char* extension : extensions) {
        char pattern[pattern_size];
        int at = 0;
        for (int i = 0; i < length && at < pattern_size - 1; ++i) pattern[at++] = dir[i];
        if (length > 0 && dir[length - 1] != '\\' && dir[length - 1] != ':' && at < pattern_size - 1)
            pattern[at++] = '\\';
        for (const char* p = name; *p && at < pattern_size - 1; ++p) pattern[at++] = *p;
        for (const char* p = extension; *p && at < pattern_size - 1; ++p) pattern[at++] = *p;
        if (at >= pattern_size - 1) return false;  // no DOS path: nothing is there
        pattern[at] = 0;
        dos_find_data found;
        // Read-only files match always; hidden and system ones are run too.
        if (dos_find_first(pattern, dos_attr_hidden | dos_attr_system, &found) == 0) return true;
    }
    return false;
}

}  // namespace

bool search_command_path(const char* name) {
    if (found_in("", 0, name)) return true;
    const char* path = dos_getenv("PATH");
    if (!path) return false;
    for (const char* start = path; *start;) {
        const char* end = start;
        while (*end && *end != ';') ++end;
        if (end > start && found_in(start, (int)(end - start), name)) return true;
        start = *end ? end + 1 : end;
    }
    return false;
}
