// Modem control: DTR and RTS follow the operations, OUT2 always stays on.
#include "tests/serial/serial_test.h"

namespace {

enum op { set_op, clear_op, toggle_op };

struct mcr_case {
    uint16_t start;
    op what;
    int bits;
    uint8_t result;
};

class modem_test : public serial_test, public ::testing::WithParamInterface<mcr_case> {};

TEST_P(modem_test, writes_the_new_image_with_out2) {
    const mcr_case& c = GetParam();
    ASSERT_EQ(open_8n1(2, 9600), 2);
    com_port* p = com_block(2);
    p->mcr = c.start;
    sim_io_trace_clear();
    int r = c.what == set_op ? com_set_mcr(2, c.bits)
            : c.what == clear_op ? com_clear_mcr(2, c.bits)
                                 : com_toggle_mcr(2, c.bits);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(p->mcr, c.result);
    char expected[16];
    snprintf(expected, sizeof expected, "W 2FC %02X", c.result);
    EXPECT_EQ(trace(), std::vector<std::string>{expected});
    EXPECT_EQ(uart_inspect(2).mcr, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    operations, modem_test,
    ::testing::Values(mcr_case{0x08, set_op, 0x01, 0x09},     // DTR up
                      mcr_case{0x09, clear_op, 0x01, 0x08},   // and down again
                      mcr_case{0x08, set_op, 0x03, 0x0B},     // DTR and RTS
                      mcr_case{0x0B, clear_op, 0x08, 0x0B},   // OUT2 cannot be cleared
                      mcr_case{0x09, clear_op, 0xFF, 0x08},
                      mcr_case{0x08, toggle_op, 0x02, 0x0A},
                      mcr_case{0x0A, toggle_op, 0x0A, 0x08},  // OUT2 cannot be toggled off
                      mcr_case{0x08, toggle_op, 0x01, 0x09}));

}  // namespace
