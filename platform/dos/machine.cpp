// Far memory, the BIOS tick counter, ports and the interrupt flag.
#include "platform/bios_data.h"
#include "platform/dos/cpu.h"
#include "platform/pc.h"

// Reaches memory by segment and offset, the BIOS tick count, byte-wide ports and the interrupt
// flag, each through a single peek, poke, port or assembly step.
uint8_t far_read8(uint16_t segment, uint16_t offset) {
    return peek8(segment, offset);
}

uint16_t far_read16(uint16_t segment, uint16_t offset) {
    return peek16(segment, offset);
}

void far_write8(uint16_t segment, uint16_t offset, uint8_t value) {
    poke8(segment, offset, value);
}

void far_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    poke16(segment, offset, value);
}

// rep movsl, then rep movsb for the rest, into ES: our DS is the source,
// ES goes back to DS after. A string move costs a step a count: a row of
// 160 bytes is 40 of them.
void far_write_block(uint16_t segment, uint16_t offset, const void* data, uint16_t n) {
    uint32_t to = offset, from = (uint32_t)(uintptr_t)data, count = n >> 2, rest = n & 3;
    asm volatile("pushw %%es\n\tmovw %w4, %%es\n\trep movsl\n\tmovl %3, %%ecx\n\trep movsb\n\tpopw %%es"
                 : "+D"(to), "+S"(from), "+c"(count) : "r"(rest), "r"(segment) : "memory");
}

// rep movsl, then rep movsb, from DS = the segment into ES = our DS.
void far_read_block(uint16_t segment, uint16_t offset, void* data, uint16_t n) {
    uint32_t from = offset, to = (uint32_t)(uintptr_t)data, count = n >> 2, rest = n & 3;
    asm volatile("pushw %%ds\n\tmovw %w4, %%ds\n\trep movsl\n\tmovl %3, %%ecx\n\trep movsb\n\tpopw %%ds"
                 : "+D"(to), "+S"(from), "+c"(count) : "r"(rest), "r"(segment) : "memory");
}

uint32_t bios_ticks() {
    return peek32(bios_data_segment, bda_ticks);
}

uint8_t port_in(uint16_t port) {
    return inb(port);
}

void port_out(uint16_t port, uint8_t value) {
    outb(port, value);
}

uint32_t cpu_disable_interrupts() {
    uint32_t flags;
    // The flags are saved before cli, so the result still holds the caller's interrupt flag.
    // Handing it to cpu_restore_flags turns interrupts back on only if they were on, which lets
    // such pairs nest.
    asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
    return flags;
}

void cpu_restore_flags(uint32_t flags) {
    asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

void cpu_enable_interrupts() {
    asm volatile("sti" : : : "memory");
}
