// The program's heap over the host's malloc, with a limit standing for the
// free memory of the program's segment and a fault for tests. Blocks still
// held at a reset are freed: the machine they belonged to is gone.
//
// Laid out as on DOS (sim_set_dos_heap), every block is also placed in a
// region of that size by the DOS build's own allocator, and an allocation
// that does not find room there fails. The program still gets a block of
// its own from malloc, so that the sanitizers see every block's bounds.
#include "platform/sim/heap.h"

#include <stdlib.h>

#include <map>
#include <vector>

#include "platform/common/heap_blocks.h"
#include "platform/sim/machine.h"
#include "platform/sim/virtual_time.h"

namespace sim {

namespace {

// What a .COM program typically has left of its 64 KB segment.
const size_t default_heap_limit = 32768;

// Blocks a program still held when the process ends (a program that left
// a file open) go with the table, as they would at the next reset.
struct block_table : std::map<void*, size_t> {
    ~block_table() {
        for (auto& b : *this) free(b.first);
    }
};
block_table blocks;
std::map<void*, void*> dos_places;  // our block -> its place in dos_region
std::vector<char> dos_arena;
heap_region dos_region;
bool dos_layout;
size_t in_use;
size_t limit;
int allocations_left;  // -1: no fault

}  // namespace

void reset_heap() {
    for (auto& b : blocks) free(b.first);
    blocks.clear();
    dos_places.clear();
    dos_layout = false;
    in_use = 0;
    limit = default_heap_limit;
    allocations_left = -1;
}

}  // namespace sim

using namespace sim;

void* mem_alloc(size_t bytes) {
    program_call();
    if (allocations_left == 0) return nullptr;
    if (bytes > limit || in_use > limit - bytes) return nullptr;
    void* place = nullptr;
    if (dos_layout) {
        place = heap_region_alloc(&dos_region, bytes);
        if (!place) return nullptr;
    }
    void* p = malloc(bytes ? bytes : 1);
    if (!p) {
        heap_region_free(place);
        return nullptr;
    }
    if (place) dos_places[p] = place;
    if (allocations_left > 0) --allocations_left;
    blocks[p] = bytes;
    in_use += bytes;
    return p;
}

void mem_free(void* block) {
    program_call();
    if (!block) return;
    auto it = blocks.find(block);
    if (it == blocks.end()) return;  // not ours: DOS would refuse it too
    in_use -= it->second;
    blocks.erase(it);
    auto place = dos_places.find(block);
    if (place != dos_places.end()) {
        heap_region_free(place->second);
        dos_places.erase(place);
    }
    free(block);
}

void sim_set_heap_limit(size_t bytes) { limit = bytes; }

void sim_set_dos_heap(size_t bytes) {
    dos_places.clear();
    dos_arena.assign(bytes, 0);
    heap_region_init(&dos_region, dos_arena.data(), bytes);
    dos_layout = true;
    limit = bytes;
}

void sim_fail_alloc_after(int successful_allocations) { allocations_left = successful_allocations; }
