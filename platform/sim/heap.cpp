// The program's heap over the host's malloc, with a limit standing for the
// free memory of the program's segment and a fault for tests. Blocks still
// held at a reset are freed: the machine they belonged to is gone.
#include <stdlib.h>

#include <map>

#include "platform/sim/machine.h"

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
size_t in_use;
size_t limit;
int allocations_left;  // -1: no fault

}  // namespace

void reset_heap() {
    for (auto& b : blocks) free(b.first);
    blocks.clear();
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
    void* p = malloc(bytes ? bytes : 1);
    if (!p) return nullptr;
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
    free(block);
}

void sim_set_heap_limit(size_t bytes) { limit = bytes; }

void sim_fail_alloc_after(int successful_allocations) { allocations_left = successful_allocations; }
