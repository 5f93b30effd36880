#include "platform/common/heap_blocks.h"

#include <stdint.h>

namespace {

struct block {
    uint16_t size;  // bytes, this header included; a multiple of 4
    uint16_t used;
};

// 0xFFFC is the largest multiple of 4 that the 16-bit size holds, so merged blocks cannot overflow
// it.
enum { header_bytes = sizeof(block), smallest_block = 8, largest_region = 0xFFFC };

block* next_of(block* b) {
    return (block*)((char*)b + b->size);
}

}  // namespace

void heap_region_init(heap_region* heap, void* start, size_t bytes) {
    bytes &= ~(size_t)3;
    if (bytes > largest_region) bytes = largest_region;
    heap->limit = (char*)start + bytes;
    if (bytes < smallest_block) {
        heap->first = nullptr;
        return;
    }
    heap->first = (char*)start;
    block* b = (block*)start;
    b->size = (uint16_t)bytes;
    b->used = 0;
}

void* heap_region_alloc(heap_region* heap, size_t bytes) {
    if (!heap->first || bytes > 0xFFF0) return nullptr;
    // For 5 bytes, 5 + 4 + 3 = 12 stays 12; for 0 bytes, 4 is raised to 8 below.
    size_t need = (bytes + header_bytes + 3) & ~(size_t)3;
    if (need < smallest_block) need = smallest_block;
    for (block* b = (block*)heap->first; (char*)b < heap->limit; b = next_of(b)) {
        if (b->used) continue;
        while ((char*)next_of(b) < heap->limit && !next_of(b)->used)
            b->size = (uint16_t)(b->size + next_of(b)->size);
        if (b->size < need) continue;
        // A remainder under 8 bytes stays with the block: 12 needed from 16 hands out all 16.
        if (b->size - need >= smallest_block) {
            block* rest = (block*)((char*)b + need);
            rest->size = (uint16_t)(b->size - need);
            rest->used = 0;
            b->size = (uint16_t)need;
        }
        b->used = 1;
        return b + 1;
    }
    return nullptr;
}

void heap_region_free(void* p) {
    if (!p) return;
    block* b = (block*)p - 1;
    b->used = 0;
}
