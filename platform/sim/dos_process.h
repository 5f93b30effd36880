// DOS process services: environment, switch character, program execution.
#pragma once
#include "platform/pc.h"

namespace sim {

// No environment, no exec hook, break checking off, switch character "/".
void reset_dos();

// PSP fields of a child that DOS fills at EXEC and reads back at its end.
enum : uint16_t {
    psp_terminate_address = 0x0A,
    psp_break_address = 0x0E,
    psp_critical_error_address = 0x12,
};
// 4B00h from return_point (where the caller's INT 21h returns to): the
// exec hook runs as the child, with the vectors DOS gives a child.
int exec_child(const char* program, const uint8_t* tail, far_ptr return_point);
// Where dos_exec's INT 21h returns to: in the program's image, which the
// swap model places (swap.cpp).
void set_image_return_point(far_ptr at);

}  // namespace sim
