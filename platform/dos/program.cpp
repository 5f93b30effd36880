// Whether the command interpreter would find a command: DOS's own search.
#include "platform/common/program_search.h"
#include "platform/pc.h"

bool dos_find_program(const char* name) {
    return search_command_path(name);
}

const char* dos_program_missing_text() { return nullptr; }
