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

// A line already in use (a call held by the program that shelled to us)
// keeps DTR and RTS through open, a raised DTR and close, and gets back
// exactly what it had.
struct found_case {
    uint8_t found, while_open;
};

class found_lines_test : public serial_test, public ::testing::WithParamInterface<found_case> {};

TEST_P(found_lines_test, stay_up_while_open_and_come_back_at_close) {
    const found_case& c = GetParam();
    port_out(0x2FC, c.found);
    sim_io_trace_clear();
    ASSERT_EQ(open_8n1(2, 9600), 2);
    EXPECT_EQ(com_block(2)->mcr, c.while_open);
    EXPECT_EQ(com_set_mcr(2, 0x01), 0);
    ASSERT_EQ(com_close(2), 0);
    std::vector<uint8_t> mcr_writes;
    for (const sim_io_access& a : sim_io_trace())
        if (a.write && a.port == 0x2FC) mcr_writes.push_back(a.value);
    uint8_t raised = (uint8_t)(c.while_open | 0x01);
    EXPECT_EQ(mcr_writes, (std::vector<uint8_t>{c.while_open, raised, c.found}));
    EXPECT_EQ(uart_inspect(2).mcr, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    found, found_lines_test,
    ::testing::Values(found_case{0x00, 0x08},   // an idle port: as before
                      found_case{0x01, 0x09},   // DTR up
                      found_case{0x03, 0x0B},   // DTR and RTS up
                      found_case{0x0B, 0x0B},   // with OUT2, as a terminal program leaves it
                      found_case{0x02, 0x0A},   // RTS alone
                      found_case{0x17, 0x0B})); // OUT1 and loopback: ours off, back at close

}  // namespace
