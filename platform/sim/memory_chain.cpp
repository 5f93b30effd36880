// DOS's memory chain on the simulated PC: the program's block (its PSP at
// 0800h, as DOS gives it to a program loaded at the prompt), free memory
// up to A000h, and the blocks of programs a child left resident. Enough of
// 48h/49h/4Ah for the swap: first fit, a block grows only into free
// paragraphs right after it.
#include "platform/sim/memory_chain.h"

#include <vector>

#include "platform/sim/machine.h"

namespace sim {

namespace {

struct block {
    uint16_t segment, paragraphs;
    block_owner owner;
};

const uint16_t first_segment = 0x0800, end_segment = 0xA000;
std::vector<block> chain;

// Neighbouring free blocks become one, as DOS merges them when it walks
// the chain.
void merge_free() {
    for (size_t i = 0; i + 1 < chain.size();) {
        if (chain[i].owner == owner_free && chain[i + 1].owner == owner_free) {
            chain[i].paragraphs = (uint16_t)(chain[i].paragraphs + chain[i + 1].paragraphs);
            chain.erase(chain.begin() + (long)i + 1);
        } else {
            ++i;
        }
    }
}

size_t program_index() {
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i].owner == owner_program) return i;
    return 0;
}

}  // namespace

void reset_memory_chain() {
    chain = {{first_segment, (uint16_t)(end_segment - first_segment), owner_program}};
}

uint16_t program_segment() { return chain[program_index()].segment; }

bool resize_program_block(uint16_t paragraphs) {
    merge_free();
    size_t i = program_index();
    block& b = chain[i];
    if (paragraphs <= b.paragraphs) {
        if (paragraphs < b.paragraphs)
            chain.insert(chain.begin() + (long)i + 1,
                         {(uint16_t)(b.segment + paragraphs), (uint16_t)(b.paragraphs - paragraphs), owner_free});
        chain[i].paragraphs = paragraphs;
        merge_free();
        return true;
    }
    uint16_t more = (uint16_t)(paragraphs - b.paragraphs);
    if (i + 1 >= chain.size() || chain[i + 1].owner != owner_free || chain[i + 1].paragraphs < more) return false;
    b.paragraphs = paragraphs;
    block& next = chain[i + 1];
    next.segment = (uint16_t)(next.segment + more);
    next.paragraphs = (uint16_t)(next.paragraphs - more);
    if (next.paragraphs == 0) chain.erase(chain.begin() + (long)i + 1);
    return true;
}

bool move_program_block(uint16_t paragraphs) {
    merge_free();
    for (block& f : chain) {
        if (f.owner != owner_free || f.paragraphs < paragraphs) continue;
        uint16_t at = f.segment;
        chain[program_index()].owner = owner_free;
        take_block(at, paragraphs, owner_program);
        merge_free();
        return true;
    }
    return false;
}

uint16_t largest_free_block(uint16_t* segment) {
    merge_free();
    uint16_t best = 0;
    *segment = 0;
    for (const block& b : chain)
        if (b.owner == owner_free && b.paragraphs > best) {
            best = b.paragraphs;
            *segment = b.segment;
        }
    return best;
}

void take_block(uint16_t segment, uint16_t paragraphs, block_owner owner) {
    for (size_t i = 0; i < chain.size(); ++i) {
        block f = chain[i];
        if (f.owner != owner_free || segment < f.segment || segment + paragraphs > f.segment + f.paragraphs) continue;
        std::vector<block> parts;
        if (segment > f.segment) parts.push_back({f.segment, (uint16_t)(segment - f.segment), owner_free});
        parts.push_back({segment, paragraphs, owner});
        uint16_t end = (uint16_t)(segment + paragraphs);
        if (end < f.segment + f.paragraphs) parts.push_back({end, (uint16_t)(f.segment + f.paragraphs - end), owner_free});
        chain.erase(chain.begin() + (long)i);
        chain.insert(chain.begin() + (long)i, parts.begin(), parts.end());
        return;
    }
}

}  // namespace sim
