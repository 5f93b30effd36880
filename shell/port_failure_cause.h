// Why S could not open the port, in words for the user, and how the
// command line names a port and a speed.
#pragma once

// The cause: the command line, the port number, the UART or the memory.
// Asked only after the port was refused; looking for the UART leaves the
// line as it was.
const char* port_failure_cause();
extern const char command_line_form[];
