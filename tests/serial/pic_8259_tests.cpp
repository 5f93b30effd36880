// The 8259 model: mask, in-service and end of interrupt, priority, the
// interrupt flag and the edge-triggered inputs.
#include "tests/serial/serial_test.h"

namespace {

class pic_test : public serial_test {
protected:
    // The CPU looks for interrupts between instructions: let a little
    // virtual time pass after changing a line.
    static void line(int irq, bool high) {
        pic_8259_set_line(irq, high);
        sim_advance_us(1);
    }

    std::vector<int> taken;  // IRQs whose vector ran, in order
    bool send_eoi = false;

    void SetUp() override {
        serial_test::SetUp();
        for (int irq = 0; irq < 8; ++irq)
            if (irq != 0 && irq != 1)
                dos_set_vector((uint8_t)(8 + irq), sim_bind_handler([this, irq] {
                                   taken.push_back(irq);
                                   if (send_eoi) port_out(0x20, 0x20);
                               }));
        port_out(0x21, 0x00);
        sim_io_trace_clear();
    }
};

TEST_F(pic_test, starts_as_the_bios_leaves_it) {
    sim_reset();
    EXPECT_EQ(port_in(0x21), 0xB8);
}

TEST_F(pic_test, a_masked_request_waits_for_the_unmask) {
    port_out(0x21, 0x10);
    line(4, true);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(pic_8259_irr(), 0x10);
    port_out(0x21, 0x00);
    EXPECT_EQ(taken, std::vector<int>{4});
    EXPECT_EQ(pic_8259_isr(), 0x10);
    EXPECT_EQ(pic_8259_irr(), 0x00);
}

TEST_F(pic_test, in_service_holds_back_equal_and_lower_priority_until_eoi) {
    line(4, true);
    line(4, false);
    line(4, true);  // a second edge while in service
    line(5, true);
    EXPECT_EQ(taken, std::vector<int>{4});
    line(3, true);  // higher priority nests
    EXPECT_EQ(taken, (std::vector<int>{4, 3}));
    port_out(0x20, 0x20);        // ends IRQ 3, the highest in service
    EXPECT_EQ(pic_8259_isr(), 0x10);
    port_out(0x20, 0x20);        // ends IRQ 4: the pending 4, then 5
    EXPECT_EQ(taken, (std::vector<int>{4, 3, 4}));
    port_out(0x20, 0x20);
    EXPECT_EQ(taken, (std::vector<int>{4, 3, 4, 5}));
    EXPECT_EQ(pic_8259_eoi_count(), 3);
}

TEST_F(pic_test, nothing_is_taken_with_interrupts_disabled) {
    uint32_t flags = cpu_disable_interrupts();
    line(3, true);
    sim_advance_us(100);
    EXPECT_TRUE(taken.empty());
    cpu_restore_flags(flags);
    EXPECT_EQ(taken, std::vector<int>{3});
}

TEST_F(pic_test, a_line_held_high_gives_one_interrupt) {
    send_eoi = true;
    line(3, true);
    sim_advance_us(100);
    EXPECT_EQ(taken, std::vector<int>{3});
    line(3, false);
    line(3, true);
    sim_advance_us(10);
    EXPECT_EQ(taken, (std::vector<int>{3, 3}));
}

TEST_F(pic_test, a_request_that_drops_before_it_is_taken_goes_away) {
    port_out(0x21, 0x08);
    line(3, true);
    line(3, false);
    port_out(0x21, 0x00);
    EXPECT_TRUE(taken.empty());
}

TEST_F(pic_test, ocw3_selects_irr_or_isr_for_reading) {
    port_out(0x21, 0x08);
    line(3, true);
    line(4, true);
    port_out(0x20, 0x0A);
    EXPECT_EQ(port_in(0x20), 0x08);
    port_out(0x20, 0x0B);
    EXPECT_EQ(port_in(0x20), 0x10);
}

}  // namespace
