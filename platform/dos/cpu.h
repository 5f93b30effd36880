// Tiny inline-assembly helpers of the DOS build: our segments, far memory
// through FS, ports and the flags. Nothing here keeps state.
#pragma once
#include <stdint.h>

// The code segment, which begins with our PSP in both formats (a .COM's
// one segment; an .EXE's code segment, whose header sets CS to the PSP).
inline uint16_t cpu_code_segment() {
    uint16_t v;
    asm volatile("movw %%cs, %0" : "=r"(v));
    return v;
}

inline uint16_t dos_psp_segment() {
    return cpu_code_segment();
}

// The segment of our static data, heap and stacks, which near data
// pointers are offsets in: DS in all our code (the interrupt entries load
// it before they call any), and SS, ES alike. In a .COM it is CS.
inline uint16_t cpu_data_segment() {
    uint16_t v;
    asm volatile("movw %%ds, %0" : "=r"(v));
    return v;
}

inline uint32_t cpu_flags() {
    uint32_t v;
    asm volatile("pushfl\n\tpopl %0" : "=r"(v));
    return v;
}

// FS is free for these: g++ never uses it in real-mode code. The offset
// goes in as a 32-bit register with its high half clear.
inline uint8_t peek8(uint16_t segment, uint16_t offset) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(v) : "r"(segment), "r"((uint32_t)offset) : "memory");
    return v;
}

inline uint16_t peek16(uint16_t segment, uint16_t offset) {
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(v) : "r"(segment), "r"((uint32_t)offset) : "memory");
    return v;
}

// One instruction, so an interrupt cannot fall between the two halves.
inline uint32_t peek32(uint16_t segment, uint16_t offset) {
    uint32_t v;
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
                 : "=r"(v) : "r"(segment), "r"((uint32_t)offset) : "memory");
    return v;
}

inline void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
                 : : "r"(segment), "r"((uint32_t)offset), "q"(value) : "memory");
}

inline void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
                 : : "r"(segment), "r"((uint32_t)offset), "r"(value) : "memory");
}

inline uint8_t inb(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
    return v;
}

inline void outb(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}
