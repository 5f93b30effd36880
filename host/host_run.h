// Runs a program of the simulated PC in the host terminal: the model's
// screen drawn in the terminal, the terminal's keys in the BIOS keyboard
// buffer, outside programs run on the host inside the PC screen
// (host_exec.h), the speaker as the terminal's bell, the DOS current
// directory the process's working directory, virtual time following the
// real clock. When the program ends, its last screen stays in the terminal.
#pragma once

// argv[0] names the program. Returns its exit status, or 1 when the front
// end could not start or the user quit it (Ctrl-C at the "terminal too
// small" message).
int host_run(int (*entry)(int, char**), int argc, char** argv);
