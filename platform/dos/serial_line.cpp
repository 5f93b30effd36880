// The line beyond a serial port on DOS: a modem's, which the program does
// not see and which has nothing to say.
#include "platform/pc.h"

const char* serial_line_call(int) { return nullptr; }

const char* serial_line_lost(int) { return nullptr; }
