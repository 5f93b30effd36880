// ORBLAX.EXE: the DOS start-up code hands over here.
#include "tagger/orblax.h"

extern "C" int program_main(int argc, char** argv) {
    return orblax_main(argc, argv);
}
