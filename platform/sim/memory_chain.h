// DOS's chain of conventional memory blocks on the simulated PC, as the
// swap model and its tests use it. Blocks are counted in paragraphs and
// lie between DOS's own memory and the 640 KB line.
#pragma once
#include <stdint.h>

namespace sim {

enum block_owner : uint8_t { owner_free, owner_program, owner_resident };

void reset_memory_chain();
// The program's block: its PSP segment and its size in paragraphs.
uint16_t program_segment();
// 4Ah on the program's block: false (the block unchanged) when the
// paragraphs after it are not free.
bool resize_program_block(uint16_t paragraphs);
// 48h for the program's block elsewhere: moves it into the first free block
// large enough (the old one freed); false when there is none.
bool move_program_block(uint16_t paragraphs);
// The largest free block, in paragraphs, and where it starts.
uint16_t largest_free_block(uint16_t* segment);
// Marks paragraphs at segment (inside a free block) as another program's.
void take_block(uint16_t segment, uint16_t paragraphs, block_owner owner);

}  // namespace sim
