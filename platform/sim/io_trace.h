// A record of the I/O accesses to the interrupt controller and the UARTs,
// in the order the program made them, for tests that check register
// sequences across chips.
#pragma once
#include <stdint.h>

#include <vector>

struct sim_io_access {
    bool write;
    uint16_t port;
    uint8_t value;
    uint64_t at_us;
};

const std::vector<sim_io_access>& sim_io_trace();
void sim_io_trace_clear();
void sim_io_trace_record(bool write, uint16_t port, uint8_t value);
