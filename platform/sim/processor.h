// The processor as a program's start-up code sees it.
#pragma once

namespace sim {

// A 386.
void reset_processor();
bool processor_is_386_or_later();

}  // namespace sim
