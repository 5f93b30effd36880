// Conventional memory for the program's heap.
#pragma once

namespace sim {

// 32768 bytes free, the blocks held at a reset freed.
void reset_heap();

}  // namespace sim
