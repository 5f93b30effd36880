// The memory chain, the XMS and EMS models and the program's image.
#pragma once
#include "platform/pc.h"

namespace sim {

void reset_swap();
// Where an EXEC of the program returns to: in its image (dos_exec), or in
// the swap stub below it (dos_exec_swapped).
far_ptr image_return_point();
far_ptr stub_return_point();

}  // namespace sim
