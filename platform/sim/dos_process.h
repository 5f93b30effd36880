// DOS process services: environment, switch character, program execution.
#pragma once

namespace sim {

// No environment, no exec hook, break checking off, switch character "/".
void reset_dos();

}  // namespace sim
