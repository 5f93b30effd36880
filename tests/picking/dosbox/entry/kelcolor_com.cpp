// KELCOLOR.EXE: KELVOR over a coloured screen, for the DOSBox session.
#include "tests/picking/dosbox/kelvor_over_colour.h"

extern "C" int program_main(int argc, char** argv) {
    return kelvor_over_colour(argc, argv);
}
