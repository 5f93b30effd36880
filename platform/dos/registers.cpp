// init_regs: the starting state of every intcall block.
#include "platform/dos/biosregs.h"
#include "platform/dos/cpu.h"

void init_regs(biosregs* r) {
    uint32_t* w = &r->edi;
    for (unsigned i = 0; i < sizeof *r / 4; ++i) w[i] = 0;
    uint16_t ds = cpu_data_segment();
    r->ds = r->es = r->fs = r->gs = ds;
    // The interrupt flag stays as the caller has it: a service called with
    // interrupts off must not turn them on behind its back.
    r->eflags = cpu_flags() & ~(uint32_t)(flag_carry | flag_direction | 0x0100);
}
