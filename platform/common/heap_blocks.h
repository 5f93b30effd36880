// The DOS programs' heap allocator: first fit over a chain of blocks laid
// end to end in one region, free neighbours merged as the search passes
// them. Each block carries a 4-byte header and is a multiple of 4 bytes.
// The DOS build runs mem_alloc on it over the region its linker script
// sets aside; the simulated PC can lay its heap out by it, so that a test
// sees what a program's heap of that size serves.
#pragma once
#include <stddef.h>

struct heap_region {
    char* first;   // the first block, or null when the region holds none
    char* limit;
};

void heap_region_init(heap_region* heap, void* start, size_t bytes);
void* heap_region_alloc(heap_region* heap, size_t bytes);  // null when short
// A block's header says all a free needs: no region is named.
void heap_region_free(void* block);
