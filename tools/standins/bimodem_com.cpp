// BIMODEM.COM stand-in: records its command line and ends with status 0.
#include "tools/standins/standin_log.h"

extern "C" int program_main(int argc, char** argv) {
    record_command_line("BIMODEM", argc, argv);
    return 0;
}
