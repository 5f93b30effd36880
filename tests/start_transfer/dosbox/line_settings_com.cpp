// LINESET.COM: a communications program's own line settings on COM2, and
// what BIMODEM finds there when KELVOR's S runs it.
//   LINESET /S     programs COM2 as a terminal program might have it:
//                  38400 bit/s (divisor 3), 7 data bits, even parity
//                  (LCR 1Ah), interrupts off, DTR, RTS and OUT2 up.
//   LINESET ...    (run as BIMODEM, whatever its arguments) writes
//                  LINE.TXT: "DIV dddd LCR hh MCR hh IER hh" in hexadecimal,
//                  as the UART holds them.
#include "platform/pc.h"
#include "platform/uart_registers.h"

namespace {

enum : uint16_t { base = 0x2F8 };

char hex_digit(int v) {
    return (char)(v < 10 ? '0' + v : 'A' + v - 10);
}

char* put_hex(char* out, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) *out++ = hex_digit((value >> (4 * i)) & 0xF);
    return out;
}

char* put_text(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

int set_line() {
    port_out(base + uart_reg_ier, 0);
    port_out(base + uart_reg_lcr, uart_lcr_dlab);
    port_out(base + uart_reg_dll, 3);
    port_out(base + uart_reg_dlm, 0);
    port_out(base + uart_reg_lcr, uart_lcr_word_7 | uart_lcr_parity | uart_lcr_even);
    port_out(base + uart_reg_mcr, uart_mcr_dtr | uart_mcr_rts | uart_mcr_out2);
    return 0;
}

int record_line() {
    uint8_t format = port_in(base + uart_reg_lcr);
    uint8_t modem = port_in(base + uart_reg_mcr);
    uint8_t enabled = port_in(base + uart_reg_ier);
    port_out(base + uart_reg_lcr, (uint8_t)(format | uart_lcr_dlab));
    unsigned low = port_in(base + uart_reg_dll);
    unsigned divisor = low | (unsigned)port_in(base + uart_reg_dlm) << 8;
    port_out(base + uart_reg_lcr, format);
    char text[64];
    char* p = put_text(text, "DIV ");
    p = put_hex(p, divisor, 4);
    p = put_text(p, " LCR ");
    p = put_hex(p, format, 2);
    p = put_text(p, " MCR ");
    p = put_hex(p, modem, 2);
    p = put_text(p, " IER ");
    p = put_hex(p, enabled, 2);
    int handle = dos_create("LINE.TXT");
    if (handle < 0) return 1;
    dos_write(handle, text, (uint16_t)(p - text));
    dos_close(handle);
    return 0;
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    if (argc >= 2 && argv[1][0] == '/' && (argv[1][1] == 'S' || argv[1][1] == 's')) return set_line();
    return record_line();
}
