/*
 * Starts each test from a reset simulated PC with an initialised driver, and turns the simulator's
 * register trace into short strings that tests compare. The trace is state shared with the
 * simulator, so SetUp clears it last, after the accesses of its own start-up.
 */
#include "tests/serial/serial_test.h"

#include <stdio.h>

void serial_test::SetUp() {
    sim_reset();
    com_init();
    sim_io_trace_clear();
}

static std::string describe(const sim_io_access& a) {
    char text[16];
    snprintf(text, sizeof text, "%c %03X %02X", a.write ? 'W' : 'R', a.port, a.value);
    return text;
}

std::vector<std::string> serial_test::trace() {
    std::vector<std::string> out;
    for (const sim_io_access& a : sim_io_trace()) out.push_back(describe(a));
    return out;
}

std::vector<std::string> serial_test::writes() {
    std::vector<std::string> out;
    for (const sim_io_access& a : sim_io_trace())
        if (a.write) out.push_back(describe(a));
    return out;
}

int serial_test::open_8n1(int port, unsigned speed) { return com_open(port, speed, 0, 3, 0, 1024, 64); }

bool serial_test::heap_all_free() {
    // One request for all whole_heap bytes fails if even a small block is still held.
    void* p = mem_alloc(whole_heap);
    if (!p) return false;
    mem_free(p);
    return true;
}

far_ptr serial_test::vector_of(uint8_t v) { return dos_get_vector(v); }

void serial_test::run_for_us(uint64_t us) {
    // Whole steps only, so time rounds up: 1041 takes 105 steps, 1050 us.
    for (uint64_t done = 0; done < us; done += 10) sim_advance_us(10);
}

bool operator==(far_ptr a, far_ptr b) { return a.offset == b.offset && a.segment == b.segment; }

std::ostream& operator<<(std::ostream& out, far_ptr p) {
    char text[16];
    snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
    return out << text;
}
