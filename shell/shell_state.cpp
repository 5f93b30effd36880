// The state that the menu shell shares with the start of a transfer.
// kelvor_main resets it at start-up, so a second run in the same process
// starts as the first did.
#include "shell/shell.h"

#include "serial/com.h"

shell_state shell;

void reset_shell_state() {
    shell = {};
    // The clock is drawn on the very first pass of a menu loop.
    shell.clock_pass_count = 18;
    com_init();
}
