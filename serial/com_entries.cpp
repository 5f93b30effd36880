// What the interrupt entries read inside a control block. The entries are
// a few lines of assembly on DOS; they switch stacks before any C++ runs,
// so they cannot ask for these fields by name.
#include <stddef.h>

#include "platform/irq_entry.h"
#include "serial/com_port.h"

extern "C" {
extern const uint16_t com_entry_old_vector;
extern const uint16_t com_entry_saved_stack;
extern const uint16_t com_entry_stack_top;
const uint16_t com_entry_old_vector = offsetof(com_port, old_vector);
const uint16_t com_entry_saved_stack = offsetof(com_port, saved_stack);
const uint16_t com_entry_stack_top = offsetof(com_port, isr_stack_top);
}
