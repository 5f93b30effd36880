// Shared between the files of the DOS build, grouped by the file that
// defines them.
#pragma once
#include <stdint.h>

// PSP offsets (our PSP is our own segment).
enum : uint16_t {
    psp_parent = 0x16,
    psp_environment = 0x2C,
    psp_tail = 0x80,
};

// heap.cpp
void heap_init();
