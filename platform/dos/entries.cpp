// DOS directory entries by name: rename, and create with attributes, interrupt 21h.
#include "platform/dos/biosregs.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

int dos_rename(const char* from, const char* to) {
    // ES:DI the new name, ES our segment.
    return dos_call(nullptr, 0x5600, 0, 0, near_offset(from), near_offset(to)) < 0 ? -1 : 0;
}

int dos_create_with(const char* name, uint8_t attributes) {
    return dos_call(nullptr, 0x3C00, 0, attributes, near_offset(name));
}
