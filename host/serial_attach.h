// The simulated PC's serial ports on the host: KELVOR_COM1 to KELVOR_COM4
// in the environment name what each port's line is attached to (see
// serial_link.h for the forms). An unattached port sends its bytes nowhere
// and receives none.
#pragma once
#include <string>

#include "host/serial_link.h"

// Opens the attachments named in the environment. On a bad or unusable
// setting, closes what it opened and returns false with a message that
// names the variable. *notes gets a line per pty made, naming the device
// for the other program to open.
bool serial_attach_open(std::string* error, std::string* notes);
// Connects the open attachments to the UART models (after sim_reset).
void serial_attach_connect();
// Moves bytes between the attachments and the models; follows the speed
// programmed into each UART. Called often: from the idle and tick hooks.
void serial_attach_service();
void serial_attach_close();
// The attachment of COM1..COM4, or null.
serial_link* serial_attach_link(int port);
