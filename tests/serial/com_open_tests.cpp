// com_open and com_set_line: the register sequence, the argument codes,
// the control block they leave, and refusals that leave nothing behind.
#include "tests/serial/serial_test.h"

namespace {

using open_test = serial_test;

// The whole trace is compared, reads as well as writes, so an added, dropped or reordered access
// fails here. An entry is the direction, the port and the value in hex; COM2's registers start at
// 2F8.
TEST_F(open_test, programs_com2_in_order_and_serves_the_first_transmitter_interrupt) {
    ASSERT_EQ(open_8n1(2, 9600), 2);
    // In the mask values IRQ 3 is bit 0x08: B8 has it set, and B8 & ~08 = B0 opens the line at the
    // end. IER goes from 0F to 0D in the first interrupt because the transmit ring is empty and
    // there is nothing to send.
    std::vector<std::string> expected = {
        // a UART answers: LCR reads back two formats, then is put back
        "R 2FB 00", "W 2FB 1A", "R 2FB 1A", "W 2FB 07", "R 2FB 07", "W 2FB 00",
        // the line as found, to give back: LCR, IER, the modem lines, the
        // divisor through DLAB
        "R 2FB 00", "R 2F9 00", "R 2FC 00", "W 2FB 80", "R 2F8 00", "R 2F9 00", "W 2FB 00",
        // IRQ 3's mask bit as found
        "R 021 B8",
        // IRQ 3 masked while the UART is programmed
        "R 021 B8", "W 021 B8",
        "W 2F9 00", "W 2F9 00",              // IER off, twice
        "W 2FB 80", "W 2F8 0C", "W 2F9 00",  // DLAB, divisor 12
        "W 2FB 03",                          // 8 data bits, no parity, 1 stop bit
        "W 2FC 08",                          // OUT2 only
        "W 2F9 0F", "W 2F9 0F",              // all four sources, twice
        "R 021 B8", "W 021 B0",              // IRQ 3 unmasked
        // interrupts back on: enabling THR empty with THR empty raised it
        "R 2FA 02", "R 2FD 60", "W 2F9 0D", "R 2FA 01", "W 020 20",
        // nothing stale left in the UART
        "R 2FD 60", "R 2FE 00", "R 2F8 00", "R 2FA 01",
    };
    EXPECT_EQ(trace(), expected);
    // The in-service register must be clear again. Without the end of interrupt (W 020 20) the
    // 8259 would hold back IRQ 3 and everything below it.
    EXPECT_EQ(pic_8259_isr(), 0);
}

TEST_F(open_test, leaves_the_control_block_filled_in) {
    // Taken before the open, because the open replaces this vector with the port's own entry.
    far_ptr bios_handler = vector_of(0x0B);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    com_port* p = com_block(2);
    ASSERT_NE(p, nullptr);
    // The port table counts from 0, so COM2 sits in slot 1; the entry addresses count the same
    // way.
    EXPECT_EQ(p, com_state.ports[1]);
    EXPECT_EQ(p->old_vector, bios_handler);
    EXPECT_EQ(p->saved_pic_mask, 0xB8);
    EXPECT_EQ(p->base, 0x2F8);
    EXPECT_EQ(p->vector, 0x0B);
    EXPECT_EQ(p->irq_mask, 0x08);
    EXPECT_EQ(p->mcr, 0x08);
    EXPECT_EQ(p->ier, 0x0D);  // bit 0x02 off again once the empty transmitter was seen
    EXPECT_EQ(p->line_errors, 0);
    EXPECT_EQ(p->break_seen, 0);
    EXPECT_EQ(p->rx_size, 1024);
    // Two thirds of the ring, rounded down: 1024 * 2 / 3 = 682.
    EXPECT_EQ(p->rx_high_water, 682);
    EXPECT_EQ(p->rx_count, 0);
    // The end pointer is one past the last byte. An empty ring has its in and out pointers equal,
    // which a full one would have too, so the count tells the two apart.
    EXPECT_EQ(p->rx_end, p->rx_buf + 1024);
    EXPECT_EQ(p->rx_in, p->rx_buf);
    EXPECT_EQ(p->rx_out, p->rx_buf);
    EXPECT_EQ(p->tx_size, 64);
    EXPECT_EQ(p->tx_count, 0);
    EXPECT_EQ(p->tx_end, p->tx_buf + 64);
    EXPECT_EQ(p->tx_in, p->tx_buf);
    EXPECT_EQ(p->tx_out, p->tx_buf);
    EXPECT_EQ(p->xon_xoff, 0);
    EXPECT_EQ(p->tx_held, 0);
    EXPECT_EQ(p->xoff_sent, 0);
    // An x86 stack grows downwards, so the top is the high end of the block.
    EXPECT_EQ(p->isr_stack_top, p->isr_stack + 514);
    EXPECT_EQ(vector_of(0x0B), com_entry_address(1));
    uart_registers r = uart_inspect(2);
    EXPECT_EQ(r.mcr, 0x08);
    EXPECT_EQ(r.ier, 0x0D);
    // A clear bit in the mask register lets the IRQ through.
    EXPECT_EQ(pic_8259_imr() & 0x08, 0);
}

// A speed and the two divisor bytes expected for it, dll the low one and dlm the high one.
struct divisor_case {
    unsigned speed;
    uint8_t dll, dlm;
};

class open_divisor_test : public serial_test, public ::testing::WithParamInterface<divisor_case> {};

// The division drops the remainder: 115200 / 9600 = 12, and 115200 / 65535 = 1.
TEST_P(open_divisor_test, writes_115200_over_the_speed) {
    ASSERT_EQ(open_8n1(1, GetParam().speed), 1);
    uart_registers r = uart_inspect(1);
    EXPECT_EQ(r.dll, GetParam().dll);
    EXPECT_EQ(r.dlm, GetParam().dlm);
    // Bit 0x80 must be clear again, or 3F8 and 3F9 would go on addressing the divisor instead of
    // the data and interrupt enable registers.
    EXPECT_EQ(r.lcr, 0x03);
}

// 115200 does not fit a 16-bit speed, so 65535 is how a caller gets divisor 1. Speed 50 gives 2304
// = 0x0900, which needs both bytes; speed 1 gives 0x1C200, of which 0xC200 is kept.
INSTANTIATE_TEST_SUITE_P(speeds, open_divisor_test,
                         ::testing::Values(divisor_case{1200, 96, 0}, divisor_case{2400, 48, 0},
                                           divisor_case{9600, 12, 0}, divisor_case{19200, 6, 0},
                                           divisor_case{65535, 1, 0},
                                           divisor_case{50, 0x00, 0x09},  // 2304
                                           divisor_case{1, 0x00, 0xC2}));  // low 16 bits of 115200

// The three arguments are codes already in their LCR positions, not counts: data bits 3 means 8
// bits, and stop bits 4 sets bit 0x04.
struct line_case {
    int parity, data_bits, stop_bits;
    uint8_t lcr;
};

class open_line_test : public serial_test, public ::testing::WithParamInterface<line_case> {};

// The codes are simply ORed, for instance 0x28 | 1 | 4 = 0x2D.
TEST_P(open_line_test, writes_the_codes_together_as_lcr) {
    const line_case& c = GetParam();
    ASSERT_EQ(com_open(1, 2400, c.parity, c.data_bits, c.stop_bits, 128, 64), 1);
    EXPECT_EQ(uart_inspect(1).lcr, c.lcr);
}

INSTANTIATE_TEST_SUITE_P(codes, open_line_test,
                         ::testing::Values(line_case{0x00, 3, 0, 0x03}, line_case{0x08, 2, 4, 0x0E},
                                           line_case{0x18, 0, 0, 0x18}, line_case{0x28, 1, 4, 0x2D},
                                           line_case{0x38, 3, 4, 0x3F}));

// One set of arguments to refuse; what becomes the test's name.
struct refusal_case {
    const char* what;
    int port;
    unsigned speed;
    int parity, data_bits, stop_bits;
    unsigned rx_size, tx_size;
};

class open_refusal_test : public serial_test, public ::testing::WithParamInterface<refusal_case> {};

// Vectors, interrupt mask, heap and port table are compared with their state before the call. The
// trace is cleared just ahead of it, so the empty trace at the end speaks for this com_open alone.
TEST_P(open_refusal_test, returns_minus_one_and_leaves_everything_as_before) {
    const refusal_case& c = GetParam();
    far_ptr before[2] = {vector_of(0x0B), vector_of(0x0C)};
    uint8_t imr = pic_8259_imr();
    sim_io_trace_clear();
    EXPECT_EQ(com_open(c.port, c.speed, c.parity, c.data_bits, c.stop_bits, c.rx_size, c.tx_size), -1);
    EXPECT_EQ(vector_of(0x0B), before[0]);
    EXPECT_EQ(vector_of(0x0C), before[1]);
    EXPECT_EQ(pic_8259_imr(), imr);
    EXPECT_TRUE(heap_all_free());
    for (int port = 1; port <= 4; ++port) EXPECT_EQ(com_block(port), nullptr);
    // Refused before the hardware is touched.
    EXPECT_EQ(trace(), std::vector<std::string>{});
}

// Each row spoils one argument of an otherwise good call. The ring sizes sit right beside their
// limits, 127 under 128 and 63 under 64, while 32768 is one more than a signed 16-bit count holds.
// Data bits 4 would spill into the stop bit of LCR, stop bits 1 or 2 into the data bits, and
// parity 0x10 lacks the enabling bit 0x08.
INSTANTIATE_TEST_SUITE_P(
    arguments, open_refusal_test,
    ::testing::Values(refusal_case{"port 0", 0, 9600, 0, 3, 0, 1024, 64},
                      refusal_case{"port 5", 5, 9600, 0, 3, 0, 1024, 64},
                      refusal_case{"port -1", -1, 9600, 0, 3, 0, 1024, 64},
                      refusal_case{"rx 127", 2, 9600, 0, 3, 0, 127, 64},
                      refusal_case{"tx 63", 2, 9600, 0, 3, 0, 1024, 63},
                      refusal_case{"rx over the signed count", 2, 9600, 0, 3, 0, 32768, 64},
                      refusal_case{"speed 0", 2, 0, 0, 3, 0, 1024, 64},
                      refusal_case{"speed 65536 is 0 in 16 bits", 2, 65536, 0, 3, 0, 1024, 64},
                      refusal_case{"parity 0x10", 2, 9600, 0x10, 3, 0, 1024, 64},
                      refusal_case{"parity 0x01", 2, 9600, 0x01, 3, 0, 1024, 64},
                      refusal_case{"data bits 4", 2, 9600, 0, 4, 0, 1024, 64},
                      refusal_case{"data bits -1", 2, 9600, 0, -1, 0, 1024, 64},
                      refusal_case{"stop bits 1", 2, 9600, 0, 3, 1, 1024, 64},
                      refusal_case{"stop bits 2", 2, 9600, 0, 3, 2, 1024, 64}),
    [](const ::testing::TestParamInfo<refusal_case>& info) {
        // Test names may hold only letters, digits and underscores, so "port -1" becomes
        // "port__1". The cast keeps isalnum from being handed a negative char.
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += isalnum((unsigned char)*p) ? *p : '_';
        return name;
    });

// The accepted side of the limits whose refused side is 127 and 63. The high-water mark rounds
// down here too: 128 * 2 / 3 = 85.
TEST_F(open_test, accepts_the_smallest_rings) {
    EXPECT_EQ(com_open(1, 9600, 0, 3, 0, 128, 64), 1);
    EXPECT_EQ(com_block(1)->rx_high_water, 85);
}

class open_allocation_test : public serial_test, public ::testing::WithParamInterface<int> {};

// The parameter is how many allocations succeed before one fails: with 2, the control block and
// receive ring are granted and the transmit ring is not, so two blocks must go back.
TEST_P(open_allocation_test, failing_allocation_frees_what_was_taken) {
    far_ptr before = vector_of(0x0C);
    sim_fail_alloc_after(GetParam());
    EXPECT_EQ(open_8n1(1, 9600), -1);
    // Switches the failures off again, so that the last open can succeed and show that the refusal
    // left the port usable.
    sim_fail_alloc_after(-1);
    EXPECT_EQ(vector_of(0x0C), before);
    EXPECT_EQ(com_block(1), nullptr);
    EXPECT_TRUE(heap_all_free());
    EXPECT_EQ(open_8n1(1, 9600), 1);
}

// Control block, receive ring, transmit ring, stack block.
INSTANTIATE_TEST_SUITE_P(each_of_four, open_allocation_test, ::testing::Values(0, 1, 2, 3));

// The second open asks for another speed, so any reprogramming would show: the divisor must stay
// 12, not become 48.
TEST_F(open_test, refuses_a_port_already_open_and_changes_nothing) {
    ASSERT_EQ(open_8n1(2, 9600), 2);
    com_port* first = com_block(2);
    uint8_t imr = pic_8259_imr();
    sim_io_trace_clear();
    EXPECT_EQ(open_8n1(2, 2400), -1);
    EXPECT_EQ(com_block(2), first);
    EXPECT_EQ(vector_of(0x0B), com_entry_address(1));
    EXPECT_EQ(pic_8259_imr(), imr);
    EXPECT_EQ(uart_inspect(2).dll, 12);
    EXPECT_EQ(trace(), std::vector<std::string>{});
}

// Success is 0 here, not the port number that com_open returns. Only writes are compared: IRQ 4 is
// masked (B8), the line programmed, then the mask put back to A8. Divisor 48 is 0x30 and LCR is
// 0x18 | 2 | 4 = 0x1E. IER comes back as 0D, not the 0F of an open, since the transmitter
// interrupt was off.
TEST_F(open_test, set_line_reprograms_an_open_port_and_refuses_a_closed_one) {
    EXPECT_EQ(com_set_line(1, 9600, 0, 3, 0), -1);
    ASSERT_EQ(open_8n1(1, 9600), 1);
    sim_io_trace_clear();
    EXPECT_EQ(com_set_line(1, 2400, 0x18, 2, 4), 0);
    std::vector<std::string> expected = {
        "W 021 B8", "W 3F9 00", "W 3F9 00", "W 3FB 80", "W 3F8 30", "W 3F9 00",
        "W 3FB 1E", "W 3FC 08", "W 3F9 0D", "W 3F9 0D", "W 021 A8",
    };
    EXPECT_EQ(writes(), expected);
    sim_io_trace_clear();
    // Parity 0x20 lacks the enabling bit 0x08. The refusal comes before any register access, so
    // the line set above stays in force.
    EXPECT_EQ(com_set_line(1, 9600, 0x20, 3, 0), -1);
    EXPECT_EQ(trace(), std::vector<std::string>{});
}

}  // namespace
