// A fresh simulated PC with its 8259 and four UARTs for each test, the
// driver's books closed, and the register trace in readable form.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/irq_entry.h"
#include "platform/sim/io_trace.h"
#include "platform/sim/pic_8259.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "serial/com_port.h"

// Heap the simulated program has by default; a refused open must leave all
// of it free.
enum { whole_heap = 32768 };

class serial_test : public ::testing::Test {
protected:
    void SetUp() override;

    // "W 2F9 0F" / "R 021 B8", from the trace since the last clear.
    static std::vector<std::string> trace();
    static std::vector<std::string> writes();
    // Opens with the shell's settings: 8N1, rings 1024 and 64.
    static int open_8n1(int port, unsigned speed);
    // True when the whole heap can still be had in one piece.
    static bool heap_all_free();
    static far_ptr vector_of(uint8_t v);
    // Lets virtual time pass in small steps, as a running program would.
    static void run_for_us(uint64_t us);
};

bool operator==(far_ptr a, far_ptr b);
std::ostream& operator<<(std::ostream& out, far_ptr p);
