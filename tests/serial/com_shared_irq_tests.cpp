// COM1 and COM3 on IRQ 4: the later port's entry passes interrupts that are
// not its UART's on to the earlier one, and closing the later one leaves
// the earlier one working.
#include "tests/serial/serial_test.h"

namespace {

using shared_irq_test = serial_test;

TEST_F(shared_irq_test, com3_passes_a_com1_interrupt_on) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(3, 9600), 3);
    EXPECT_EQ(com_block(3)->old_vector, com_entry_address(0));
    EXPECT_EQ(vector_of(0x0C), com_entry_address(2));
    int eois = pic_8259_eoi_count();
    sim_io_trace_clear();

    uart_receive_paced(1, {'A'});
    run_for_us(2 * uart_frame_us(1));

    std::vector<std::string> expected = {
        "R 3EA 01",                          // COM3: nothing pending, not ours
        "R 3FA 04", "R 3F8 41", "R 3FA 01",  // COM1 serves it
        "W 020 20",                          // and ends it, once
    };
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(pic_8259_eoi_count(), eois + 1);
    EXPECT_EQ(pic_8259_isr(), 0);
    EXPECT_EQ(com_get(1), 'A');
    EXPECT_EQ(com_get(3), -1);
}

TEST_F(shared_irq_test, com3_serves_its_own) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(3, 9600), 3);
    uart_receive_paced(3, {'3'});
    run_for_us(2 * uart_frame_us(3));
    uart_receive_paced(1, {'1'});
    run_for_us(2 * uart_frame_us(1));
    EXPECT_EQ(com_get(3), '3');
    EXPECT_EQ(com_get(1), '1');
}

TEST_F(shared_irq_test, com1_keeps_its_irq_after_com3_closes) {
    ASSERT_EQ(open_8n1(1, 9600), 1);
    ASSERT_EQ(open_8n1(3, 9600), 3);
    ASSERT_EQ(com_close(3), 0);
    EXPECT_EQ(vector_of(0x0C), com_entry_address(0));
    EXPECT_EQ(pic_8259_imr() & 0x10, 0);
    uart_receive_paced(1, {'k'});
    run_for_us(2 * uart_frame_us(1));
    EXPECT_EQ(com_get(1), 'k');
    ASSERT_EQ(com_close(1), 0);
    EXPECT_NE(pic_8259_imr() & 0x10, 0);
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

}  // namespace
