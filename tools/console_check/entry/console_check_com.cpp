// CONSOLE_CHECK.COM: the DOS entry of the console check program.
#include "tools/console_check/console_check.h"

extern "C" int program_main(int argc, char** argv) {
    return console_check_main(argc, argv);
}
