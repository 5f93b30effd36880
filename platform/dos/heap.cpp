// mem_alloc and mem_free over the heap region that com.ld sets aside:
// first fit over a chain of blocks laid end to end, free neighbours merged
// as the search passes them.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

extern "C" char __heap_start[], __heap_end[];

namespace {

struct block {
    uint16_t size;  // bytes, this header included; a multiple of 4
    uint16_t used;
};

enum { header_bytes = sizeof(block), smallest_block = 8 };

block* heap_first;
char* heap_limit;

block* next_of(block* b) {
    return (block*)((char*)b + b->size);
}

}  // namespace

void heap_init() {
    heap_first = (block*)__heap_start;
    heap_limit = __heap_end;
    size_t bytes = (size_t)(heap_limit - __heap_start) & ~(size_t)3;
    if (bytes > 0xFFFC) bytes = 0xFFFC;
    heap_limit = __heap_start + bytes;
    if (bytes < smallest_block) {
        heap_first = nullptr;
        return;
    }
    heap_first->size = (uint16_t)bytes;
    heap_first->used = 0;
}

void* mem_alloc(size_t bytes) {
    if (!heap_first || bytes > 0xFFF0) return nullptr;
    size_t need = (bytes + header_bytes + 3) & ~(size_t)3;
    if (need < smallest_block) need = smallest_block;
    for (block* b = heap_first; (char*)b < heap_limit; b = next_of(b)) {
        if (b->used) continue;
        while ((char*)next_of(b) < heap_limit && !next_of(b)->used)
            b->size = (uint16_t)(b->size + next_of(b)->size);
        if (b->size < need) continue;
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

void mem_free(void* p) {
    if (!p) return;
    block* b = (block*)p - 1;
    b->used = 0;
}
