// The cause of a refused port, tried in the order com_open refuses: the
// arguments, then the UART, then memory for the control block and rings.
#include "shell/port_failure_cause.h"

#include "serial/com.h"
#include "shell/shell.h"

namespace {

// At their standard addresses: KELVOR's command line names COM1 or COM2.
const char* const no_uart_texts[] = {
    "No UART answers at COM1's address (3F8h).",
    "No UART answers at COM2's address (2F8h).",
    "No UART answers at COM3's address (3E8h).",
    "No UART answers at COM4's address (2E8h).",
};

}  // namespace

const char command_line_form[] = "KELVOR 2 9600 = COM2 at 9600 bits per second; speeds 1, 2, 9 and 0 = 19200";

const char* port_failure_cause() {
    if (shell.port_number == 0 || shell.line_speed == 0) return "No port or speed on the command line.";
    if (shell.port_number < 1 || shell.port_number > 4) return "The port is outside 1-4.";
    if (!com_uart_present(shell.port_number)) return no_uart_texts[shell.port_number - 1];
    return "Not enough memory for the port's rings.";
}
