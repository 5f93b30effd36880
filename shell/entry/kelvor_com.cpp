// KELVOR.EXE: the DOS start-up code calls this with the command line split
// into words.
#include "shell/shell.h"

extern "C" int program_main(int argc, char** argv) {
    return kelvor_main(argc, argv);
}
