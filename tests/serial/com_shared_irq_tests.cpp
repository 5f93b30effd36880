// Ports on one IRQ: COM1 and COM3 (COM2 and COM4) drive one line of the
// edge-triggered 8259, so whichever entry the interrupt reaches serves all
// of them before the end of interrupt; an interrupt none of them raised
// goes on to the vector's previous holder.
#include "tests/serial/serial_test.h"

namespace {

using shared_irq_test = serial_test;

TEST_F(shared_irq_test, com3s_entry_serves_a_com1_interrupt) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(3, 9600), 3);
    EXPECT_EQ(com_block(3)->old_vector, com_entry_address(0));
    EXPECT_EQ(vector_of(0x0C), com_entry_address(2));
    int eois = pic_8259_eoi_count();
    sim_io_trace_clear();

    uart_receive_paced(1, {'A'});
    run_for_us(2 * uart_frame_us(1));

    std::vector<std::string> expected = {
        "R 3EA 01",                          // COM3: nothing pending
        "R 3FA 04", "R 3F8 41",              // COM1: the byte
        "R 3EA 01", "R 3FA 01",              // both quiet in a row
        "W 020 20",                          // ended once
    };
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(pic_8259_eoi_count(), eois + 1);
    EXPECT_EQ(pic_8259_isr(), 0);
    EXPECT_EQ(com_get(1), 'A');
    EXPECT_EQ(com_get(3), -1);
}

TEST_F(shared_irq_test, an_interrupt_none_of_ours_raised_goes_to_the_previous_holder) {
    int foreign_calls = 0;
    dos_set_vector(0x0C, sim_bind_handler([&] { ++foreign_calls; }));
    ASSERT_EQ(open_8n1(3, 9600), 3);
    int eois = pic_8259_eoi_count();
    sim_io_trace_clear();
    sim_software_interrupt(0x0C);
    EXPECT_EQ(foreign_calls, 1);
    EXPECT_EQ(trace(), std::vector<std::string>{"R 3EA 01"});
    EXPECT_EQ(pic_8259_eoi_count(), eois);
}

struct pair_case {
    const char* name;
    int first, second;  // opened in this order
};

class shared_pair_test : public serial_test, public ::testing::WithParamInterface<pair_case> {
protected:
    enum { burst = 300 };
    static std::vector<uint8_t> pattern(int port) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < burst; ++i) bytes.push_back((uint8_t)(i * 13 + port));
        return bytes;
    }
    // Everything received so far on the port, taken as a program would.
    static std::vector<uint8_t> drained(int port) {
        std::vector<uint8_t> got;
        for (int c; (c = com_get(port)) >= 0;) got.push_back((uint8_t)c);
        return got;
    }
};

// Both UARTs receive at once, byte against byte: each interrupt finds both
// with data, and a port left pending would hold the line up for good.
TEST_P(shared_pair_test, both_receive_everything_at_once) {
    const pair_case& c = GetParam();
    ASSERT_EQ(open_8n1(c.first, 9600), c.first);
    ASSERT_EQ(open_8n1(c.second, 9600), c.second);
    uart_receive_paced(c.first, pattern(c.first));
    uart_receive_paced(c.second, pattern(c.second));
    std::vector<uint8_t> got_first, got_second;
    for (int i = 0; i < burst + 2; ++i) {
        run_for_us(uart_frame_us(c.first));
        for (uint8_t b : drained(c.first)) got_first.push_back(b);
        for (uint8_t b : drained(c.second)) got_second.push_back(b);
    }
    EXPECT_EQ(got_first, pattern(c.first));
    EXPECT_EQ(got_second, pattern(c.second));
    EXPECT_EQ(pic_8259_isr(), 0);
}

// Both transmitters empty at once: each THR-empty interrupt must be seen.
TEST_P(shared_pair_test, both_send_everything_at_once) {
    const pair_case& c = GetParam();
    ASSERT_EQ(open_8n1(c.first, 9600), c.first);
    ASSERT_EQ(open_8n1(c.second, 9600), c.second);
    std::string text = "SHARED LINE, BOTH WAYS";
    uint32_t flags = cpu_disable_interrupts();
    for (char ch : text) {
        com_put(c.first, ch);
        com_put(c.second, ch);
    }
    cpu_restore_flags(flags);
    run_for_us((text.size() + 2) * uart_frame_us(c.first));
    for (int port : {c.first, c.second}) {
        std::string sent;
        for (const uart_line_byte& b : uart_sent(port)) sent += (char)b.value;
        EXPECT_EQ(sent, text) << "COM" << port;
    }
    EXPECT_EQ(pic_8259_isr(), 0);
}

INSTANTIATE_TEST_SUITE_P(orders, shared_pair_test,
                         ::testing::Values(pair_case{"com1_then_com3", 1, 3},
                                           pair_case{"com3_then_com1", 3, 1},
                                           pair_case{"com2_then_com4", 2, 4},
                                           pair_case{"com4_then_com2", 4, 2}),
                         [](const ::testing::TestParamInfo<pair_case>& info) {
                             return std::string(info.param.name);
                         });

// IRQ 3 has priority over IRQ 4: a COM2 byte that arrives while COM1's
// service runs with interrupts enabled is served on top of it, before
// COM1's end of interrupt.
TEST_F(shared_irq_test, a_higher_irq_nests_inside_the_service) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    run_for_us(1000);
    sim_io_trace_clear();
    uint64_t at = sim_now_us() + 100;
    uart_receive(1, 'a', at);
    uart_receive(2, 'b', at + 4);  // during COM1's first accesses
    run_for_us(1000);
    std::vector<std::string> t = trace();
    std::vector<std::string> expected = {
        "R 3FA 04",                          // COM1's service starts
        "R 2FA 04", "R 2F8 62", "R 2FA 01",  // COM2's, nested
        "W 020 20",                          // ends IRQ 3
        "R 3F8 61", "R 3FA 01",              // COM1's goes on
        "W 020 20",                          // ends IRQ 4
    };
    EXPECT_EQ(t, expected);
    EXPECT_EQ(com_get(1), 'a');
    EXPECT_EQ(com_get(2), 'b');
    EXPECT_EQ(pic_8259_isr(), 0);
}

TEST_F(shared_irq_test, define_port_moves_com3_and_refuses_other_ports) {
    EXPECT_EQ(com_define_port(1, 0x3E8, 0x20, 0x0D), -1);
    EXPECT_EQ(com_define_port(2, 0x3E8, 0x20, 0x0D), -1);
    EXPECT_EQ(com_define_port(5, 0x3E8, 0x20, 0x0D), -1);
    EXPECT_EQ(com_define_port(3, 0x2E8, 0x0100, 0), 0);  // low byte 0: IRQ mask kept
    EXPECT_EQ(com_define_port(3, 0, 0, 0x0B), 0);
    far_ptr bios_handler = vector_of(0x0C);
    ASSERT_EQ(open_8n1(3, 2400), 3);
    com_port* p = com_block(3);
    EXPECT_EQ(p->base, 0x2E8);
    EXPECT_EQ(p->irq_mask, 0x10);
    EXPECT_EQ(p->vector, 0x0B);
    EXPECT_EQ(uart_inspect(4).dll, 48);  // the UART at 0x2E8 was programmed
    EXPECT_EQ(vector_of(0x0C), bios_handler);
    EXPECT_EQ(vector_of(0x0B), com_entry_address(2));
    // The settings hold until the program starts afresh.
    com_close(3);
    com_init();
    ASSERT_EQ(open_8n1(3, 2400), 3);
    EXPECT_EQ(com_block(3)->base, 0x3E8);
}

// A vector beyond the table would be cut to its low byte: 0x100 would hook
// vector 0, the divide error.
TEST_F(shared_irq_test, define_port_refuses_a_vector_beyond_the_table_and_changes_nothing) {
    EXPECT_EQ(com_define_port(4, 0x3E8, 0x20, 0x100), -1);
    EXPECT_EQ(com_define_port(3, 0x2E8, 0x20, 0xFFFF), -1);
    far_ptr divide_error = vector_of(0x00);
    ASSERT_EQ(open_8n1(4, 2400), 4);
    ASSERT_EQ(open_8n1(3, 2400), 3);
    EXPECT_EQ(com_block(4)->base, 0x2E8);
    EXPECT_EQ(com_block(4)->irq_mask, 0x08);
    EXPECT_EQ(com_block(4)->vector, 0x0B);
    EXPECT_EQ(com_block(3)->base, 0x3E8);
    EXPECT_EQ(vector_of(0x00), divide_error);
}

// The master 8259 of the PC hands IRQ 0-7 over as vectors 08h-0Fh. The
// driver ends its interrupts there alone, so a vector of the second 8259
// (IRQ 8-15 at 70h-77h on an AT), or one that is no IRQ's, is refused and
// changes nothing; 0 keeps the setting.
struct vector_case {
    const char* name;
    unsigned vector;
    bool taken;
};

class define_port_vector : public serial_test, public ::testing::WithParamInterface<vector_case> {};

TEST_P(define_port_vector, takes_only_a_master_8259_vector) {
    const vector_case& c = GetParam();
    far_ptr before = vector_of((uint8_t)c.vector);
    EXPECT_EQ(com_define_port(4, 0x3E8, 0x10, c.vector), c.taken ? 0 : -1);
    ASSERT_EQ(open_8n1(4, 2400), 4);
    if (c.taken) {
        EXPECT_EQ(com_block(4)->vector, c.vector);
        EXPECT_EQ(com_block(4)->base, 0x3E8);
        EXPECT_EQ(vector_of((uint8_t)c.vector), com_entry_address(3));
    } else {
        EXPECT_EQ(com_block(4)->vector, 0x0B);
        EXPECT_EQ(com_block(4)->base, 0x2E8);
        EXPECT_EQ(com_block(4)->irq_mask, 0x08);
        EXPECT_EQ(vector_of(0x0B), com_entry_address(3));
        EXPECT_EQ(vector_of((uint8_t)c.vector), before);
    }
}

INSTANTIATE_TEST_SUITE_P(vectors, define_port_vector,
                         ::testing::Values(vector_case{"irq0_timer", 0x08, true},
                                           vector_case{"irq4", 0x0C, true},
                                           vector_case{"irq7", 0x0F, true},
                                           vector_case{"below_the_irqs", 0x07, false},
                                           vector_case{"above_the_irqs", 0x10, false},
                                           vector_case{"second_8259_irq8", 0x70, false},
                                           vector_case{"second_8259_irq11", 0x73, false},
                                           vector_case{"second_8259_irq15", 0x77, false},
                                           vector_case{"last_of_the_table", 0xFF, false}),
                         [](const ::testing::TestParamInfo<vector_case>& i) { return i.param.name; });

}  // namespace
