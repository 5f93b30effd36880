// mem_alloc and mem_free over the heap region that com.ld sets aside.
#include "platform/common/heap_blocks.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

extern "C" char __heap_start[], __heap_end[];

namespace {

heap_region heap;

}  // namespace

void heap_init() {
    heap_region_init(&heap, __heap_start, (size_t)(__heap_end - __heap_start));
}

void* mem_alloc(size_t bytes) {
    return heap_region_alloc(&heap, bytes);
}

void mem_free(void* p) {
    heap_region_free(p);
}
