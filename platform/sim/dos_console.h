// DOS console input and output (handles 0-2, functions 01h-0Ah).
#pragma once
#include <stdint.h>

namespace sim {

void reset_console_io();
int console_line_read(void* buffer, uint16_t n);
int console_write(const void* buffer, uint16_t n);

}  // namespace sim
