// The line given back as found, and the UART that is not there.
#include "tests/serial/serial_test.h"

namespace {

using line_state_test = serial_test;

// What a communications program leaves on COM2 when it shells to DOS: 38400
// bit/s (divisor 3), 7 data bits, even parity (LCR 0x1A), its interrupts
// on, DTR, RTS and OUT2 up.
void set_up_like_a_terminal(uint16_t base) {
    port_out(base + 3, 0x80);
    port_out(base + 0, 3);
    port_out(base + 1, 0);
    port_out(base + 3, 0x1A);
    port_out(base + 1, 0x0F);
    port_out(base + 4, 0x0B);
}

TEST_F(line_state_test, close_gives_back_divisor_format_modem_lines_and_interrupts) {
    set_up_like_a_terminal(0x2F8);
    uart_registers before = uart_inspect(2);
    ASSERT_EQ(open_8n1(2, 9600), 2);
    EXPECT_EQ(uart_inspect(2).dll, 12);
    EXPECT_EQ(uart_inspect(2).lcr, 0x03);
    com_put(2, 'B');
    EXPECT_EQ(com_close(2), 0);
    uart_registers after = uart_inspect(2);
    EXPECT_EQ(after.dll, before.dll);
    EXPECT_EQ(after.dlm, before.dlm);
    EXPECT_EQ(after.lcr, before.lcr);
    EXPECT_EQ(after.ier, before.ier);
    EXPECT_EQ(after.mcr, before.mcr);
    // The B left at 9600 bit/s 8N1, before the line was given back.
    ASSERT_EQ(uart_sent(2).size(), 1u);
    EXPECT_EQ(uart_sent(2)[0].value, 'B');
}

TEST_F(line_state_test, a_port_without_a_uart_is_refused_before_anything_is_programmed) {
    uart_set_model(2, uart_missing);
    uint8_t imr = pic_8259_imr();
    far_ptr irq3 = vector_of(0x0B);
    sim_io_trace_clear();
    EXPECT_EQ(open_8n1(2, 9600), -1);
    EXPECT_FALSE(com_uart_present(2));
    EXPECT_EQ(pic_8259_imr(), imr);
    EXPECT_EQ(vector_of(0x0B), irq3);
    EXPECT_TRUE(heap_all_free());
    // Only line control is tried and put back: no loopback, no modem lines.
    for (const std::string& w : writes()) EXPECT_EQ(w.substr(0, 5), "W 2FB") << w;
}

TEST_F(line_state_test, the_probe_leaves_a_terminals_line_alone) {
    set_up_like_a_terminal(0x2F8);
    uart_registers before = uart_inspect(2);
    EXPECT_TRUE(com_uart_present(2));
    uart_registers after = uart_inspect(2);
    EXPECT_EQ(after.lcr, before.lcr);
    EXPECT_EQ(after.mcr, before.mcr);
    EXPECT_EQ(after.ier, before.ier);
    EXPECT_EQ(after.dll, before.dll);
}

TEST_F(line_state_test, an_8250_without_a_scratch_register_is_accepted) {
    uart_set_model(1, uart_8250_no_scratch);
    EXPECT_EQ(open_8n1(1, 2400), 1);
    EXPECT_EQ(com_close(1), 0);
}

}  // namespace
