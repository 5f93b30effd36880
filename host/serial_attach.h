// The simulated PC's serial ports on the host: KELVOR_COM1 to KELVOR_COM4
// in the environment name what each port's line is attached to (see
// serial_link.h for the forms). An unattached port sends its bytes nowhere
// and receives none.
//
// A device or a pseudo-terminal is opened at the start. A TCP peer is a
// call: made when the program first asks for the line (S, through
// serial_line_call) and held until the program ends, which hangs it up. A
// peer that does not answer is the program's to tell; a call that the peer
// ends (or that breaks) is told once (serial_line_lost), and the next
// request calls again.
#pragma once
#include <string>

#include "host/serial_link.h"

// Opens the attachments named in the environment (a TCP peer's setting is
// only read). On a bad or unusable setting, closes what it opened and
// returns false with a message that names the variable. *notes gets a line per pty made, naming the device
// for the other program to open.
bool serial_attach_open(std::string* error, std::string* notes);
// Connects the attachments to the UART models and the line hooks (after
// sim_reset).
void serial_attach_connect();
// Moves bytes between the attachments and the models; follows the speed
// programmed into each UART. Called often: from the idle and tick hooks.
void serial_attach_service();
void serial_attach_close();
// The attachment of COM1..COM4, or null (also a TCP peer not called now).
serial_link* serial_attach_link(int port);
