// The console check program on the host, to look at the console layer in
// a real terminal.
#include "host/host_run.h"
#include "tools/console_check/console_check.h"

int main(int argc, char** argv) { return host_run(console_check_main, argc, argv); }
