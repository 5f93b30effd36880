// S with port 2 at 9600: the port programmed, B and carriage return on the
// line 100 ms apart, the port given back before BIMODEM runs with its
// command line, and the menu area back on a blank screen.
#include <stdio.h>

#include "platform/irq_entry.h"
#include "platform/sim/io_trace.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "tests/shell/shell_session.h"

namespace {

// The divisor the program wrote to the UART at base (DLL, DLM after DLAB).
int programmed_divisor(uint16_t base) {
    int divisor = -1;
    bool dlab = false;
    for (const sim_io_access& a : sim_io_trace()) {
        if (!a.write) continue;
        if (a.port == base + 3) dlab = (a.value & 0x80) != 0;
        if (dlab && a.port == base && a.value != 0) divisor = (divisor > 0 ? divisor & 0xFF00 : 0) | a.value;
        if (dlab && a.port == base + 1 && divisor >= 0) divisor |= a.value << 8;
    }
    return divisor;
}

bool lcr_written(uint16_t base, uint8_t value) {
    for (const sim_io_access& a : sim_io_trace())
        if (a.write && a.port == base + 3 && a.value == value) return true;
    return false;
}

const char transfer_tail[] = "/c bimodem /R /\x10 kelvor.log";


class start_transfer_test : public shell_test {
protected:
    // The clock is drawn on the first pass; S comes some passes later.
    static key_script press_s() { return key_script().passes(20).type("S"); }
};

TEST_F(start_transfer_test, wakes_the_remote_end_and_runs_bimodem_with_the_port_closed) {
    far_ptr bios_irq3 = dos_get_vector(0x0B);
    std::vector<uart_line_byte> line_at_run;
    bool port_open_at_run = true;
    far_ptr vector_at_run{};
    uint8_t mcr_at_run = 0xFF;
    on_command = [&](const command_run&) {
        line_at_run = uart_sent(2);
        port_open_at_run = com_block(2) != nullptr;
        vector_at_run = dos_get_vector(0x0B);
        mcr_at_run = uart_inspect(2).mcr;
    };
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().key(key_escape)), 0);

    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].program, "C:\\COMMAND.COM");
    EXPECT_EQ(commands[0].tail, transfer_tail);
    EXPECT_EQ(std::string(transfer_tail + 3).size(), 24u);

    EXPECT_FALSE(port_open_at_run);
    EXPECT_EQ(vector_at_run.offset, bios_irq3.offset);
    EXPECT_EQ(vector_at_run.segment, bios_irq3.segment);
    EXPECT_EQ(mcr_at_run, 0x00);
    ASSERT_EQ(line_at_run.size(), 2u);
    EXPECT_EQ(line_at_run[0].value, 0x42);
    EXPECT_EQ(line_at_run[1].value, 0x0D);
    uint64_t gap = line_at_run[1].start_us - line_at_run[0].start_us;
    // delay_ms follows the timer's count: 100 ms, give or take what the
    // calls around it cost.
    EXPECT_GE(gap, 100000u);
    EXPECT_LE(gap, 102000u);
    EXPECT_EQ(uart_sent(2).size(), 2u);  // and nothing after

    // Programmed for 9600 bit/s 8N1 (divisor 12) while open, and the line
    // given back as found (the reset's divisor 0 and format 0) at close.
    EXPECT_EQ(programmed_divisor(0x2F8), 12);
    EXPECT_TRUE(lcr_written(0x2F8, 0x03));
    uart_registers r = uart_inspect(2);
    EXPECT_EQ(r.dll, 0);
    EXPECT_EQ(r.dlm, 0);
    EXPECT_EQ(r.lcr, 0x00);
    EXPECT_EQ(r.ier, 0x00);
    EXPECT_TRUE(uart_sent(1).empty());
}

// With the port given back no vector leads into KELVOR, so its image can
// leave memory while BIMODEM runs.
TEST_F(start_transfer_test, runs_bimodem_with_kelvor_swapped_out) {
    int xms_at_run = -1;
    on_command = [&](const command_run&) { xms_at_run = sim_xms_blocks(); };
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().key(key_escape)), 0);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(xms_at_run, 1);
    EXPECT_EQ(sim_xms_blocks(), 0);
    EXPECT_TRUE(sim_program_image_intact());
}

TEST_F(start_transfer_test, raises_dtr_with_out2_before_the_b) {
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().key(key_escape)), 0);
    uint64_t dtr_at = 0, rts_or_other = 0;
    std::vector<uint8_t> mcr_writes;
    for (const sim_io_access& a : sim_io_trace())
        if (a.write && a.port == 0x2FC) {
            mcr_writes.push_back(a.value);
            if (a.value == 0x09 && !dtr_at) dtr_at = a.at_us;
            if (a.value & 0x02) ++rts_or_other;
        }
    EXPECT_EQ(mcr_writes, (std::vector<uint8_t>{0x08, 0x09, 0x00}));
    EXPECT_EQ(rts_or_other, 0u);
    ASSERT_EQ(uart_sent(2).size(), 2u);
    ASSERT_NE(dtr_at, 0u);
    EXPECT_GE(uart_sent(2)[0].start_us - dtr_at, 100000u);
}

// Started from the DOS shell of a communications program that holds a call:
// the modem hangs up when DTR drops, so S must never lower DTR or RTS, and
// BIMODEM must find the line as it was.
class start_on_a_held_call_test : public start_transfer_test,
                                  public ::testing::WithParamInterface<uint8_t> {};

TEST_P(start_on_a_held_call_test, never_drops_dtr_or_rts_and_leaves_the_line_as_found) {
    const uint8_t found = GetParam();
    port_out(0x2FC, found);
    sim_io_trace_clear();
    uint8_t mcr_at_run = 0;
    on_command = [&](const command_run&) { mcr_at_run = uart_inspect(2).mcr; };
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().key(key_escape)), 0);

    std::vector<uint8_t> mcr_writes;
    for (const sim_io_access& a : sim_io_trace())
        if (a.write && a.port == 0x2FC) mcr_writes.push_back(a.value);
    ASSERT_FALSE(mcr_writes.empty());
    for (uint8_t w : mcr_writes) EXPECT_EQ(w & 0x03, found & 0x03) << (int)w;
    EXPECT_EQ(mcr_writes.back(), found);
    EXPECT_EQ(mcr_at_run, found);
    ASSERT_EQ(uart_sent(2).size(), 2u);
    EXPECT_EQ(uart_sent(2)[0].value, 0x42);
    EXPECT_EQ(uart_sent(2)[1].value, 0x0D);
}

// DTR up, with RTS, with OUT2 as a terminal program leaves it, or alone.
INSTANTIATE_TEST_SUITE_P(lines, start_on_a_held_call_test, ::testing::Values(0x03, 0x0B, 0x01));

TEST_F(start_transfer_test, shows_the_banner_on_row_25_while_bimodem_starts) {
    screen_model during(0x00);
    on_command = [&](const command_run&) { during = screen_model::of_sim(); };
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().key(key_escape)), 0);
    std::string banner;
    for (int c = 0; c < 80; ++c) banner += (char)during.ch[24][c];
    while (!banner.empty() && banner.back() == ' ') banner.pop_back();
    EXPECT_LE(banner.size(), 79u);
    EXPECT_NE(banner.find("KELVOR"), std::string::npos);
    EXPECT_NE(banner.find("v 1.3"), std::string::npos);
    // Blank in the clock's brown that was in force, the banner light cyan.
    screen_model expected(0x06);
    expected.put(25, 1, banner, 0x0B);
    EXPECT_TRUE([&] {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                if (during.ch[r][c] != expected.ch[r][c] || during.attr[r][c] != expected.attr[r][c])
                    return false;
        return true;
    }()) << banner;
}

TEST_F(start_transfer_test, puts_only_the_menu_area_back_on_a_blank_screen) {
    screen_model saved = main_menu_screen(start_clock);
    key_script script = press_s();
    script.then([&] {
        screen_model expected(0x0B);
        expected.copy(saved, 5, 2, 49, 18);
        EXPECT_TRUE(screen_matches(expected));
        int row, col;
        sim_cursor(&row, &col);
        EXPECT_EQ(row, 2);  // the menu inner window's top-left: column 7, row 3
        EXPECT_EQ(col, 6);
    });
    EXPECT_EQ(run_kelvor({"2", "9600"}, script.key(key_escape)), 0);
}

TEST_F(start_transfer_test, another_s_during_the_alarm_starts_it_all_again) {
    EXPECT_EQ(run_kelvor({"2", "9600"}, press_s().passes(3).type("s").passes(2).key(key_escape)), 0);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].tail, transfer_tail);
    ASSERT_EQ(uart_sent(2).size(), 4u);
    EXPECT_EQ(uart_sent(2)[2].value, 0x42);
    EXPECT_EQ(uart_sent(2)[3].value, 0x0D);
}

TEST_F(start_transfer_test, port_1_at_2400_uses_com1) {
    EXPECT_EQ(run_kelvor({"1", "2400"}, press_s().key(key_escape)), 0);
    ASSERT_EQ(uart_sent(1).size(), 2u);
    EXPECT_EQ(programmed_divisor(0x3F8), 48);
    EXPECT_TRUE(uart_sent(2).empty());
}

}  // namespace
