// The resident program's hooks, as tsr_set_hooks handed them over.
#pragma once
#include <stdint.h>

void resident_call_popup();
void resident_call_cleanup(uint16_t removing);
