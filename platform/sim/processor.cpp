// The processor as a program's start-up code sees it: what POPF keeps of
// FLAGS bits 12-15. An 8086/8088 (and 80186) holds them at 1; a 286 in
// real mode holds them at 0; a 386 or later keeps bits 12-14 (IOPL, NT)
// as written and bit 15 at 0. The start-up check before every program
// (the DOS build's crt0 does the same in 8086 instructions) tells the 386
// from the others by them.
#include "platform/sim/processor.h"

#include "platform/sim/machine.h"

namespace sim {

namespace {

sim_processor processor;
uint16_t flags;

void popf(uint16_t value) {
    switch (processor) {
    case sim_processor_8086: flags = (uint16_t)(value | 0xF000); break;
    case sim_processor_80286: flags = (uint16_t)(value & 0x0FFF); break;
    case sim_processor_80386: flags = (uint16_t)(value & 0x7FFF); break;
    }
}

}  // namespace

void reset_processor() {
    processor = sim_processor_80386;
    flags = 0x0202;
}

bool processor_is_386_or_later() {
    uint16_t as_given = flags;
    popf((uint16_t)(as_given & 0x0FFF));
    if ((flags & 0xF000) == 0xF000) return false;
    popf((uint16_t)(as_given | 0x7000));
    bool kept = (flags & 0x7000) != 0;
    popf(as_given);
    return kept;
}

}  // namespace sim

void sim_set_processor(sim_processor p) {
    sim::processor = p;
}
