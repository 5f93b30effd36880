// KELVOR on the host: the menu shell on the simulated PC in this terminal.
#include "host/host_run.h"
#include "shell/shell.h"

int main(int argc, char** argv) { return host_run(kelvor_main, argc, argv); }
