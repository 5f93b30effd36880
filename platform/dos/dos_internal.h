// Shared between the files of the DOS build, grouped by the file that
// defines them.
#pragma once
#include <stdint.h>

#include "platform/dos/psp.h"

// heap.cpp
void heap_init();
