// The memory chain, the XMS and EMS models and the program's image.
#pragma once
#include "platform/pc.h"

namespace sim {

void reset_swap();

}  // namespace sim
