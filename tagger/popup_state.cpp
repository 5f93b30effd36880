// ORBLAX's static state, all of it in the resident image.
#include "tagger/orblax.h"

// Zero, in the uninitialised data: the file does not carry it.
orblax_state orblax;

// 79 characters, so that printing it on the last row does not scroll the
// screen.
const char help_bar[help_bar_length + 1] =
    "==>>  [ESC] -unhooks  <<=>>  [K]eep  <<==>>  [spacebar] -taggs  <<=>>  "
    "\x19\x18"
    "  <<==";

void orblax_reset_state() {
    orblax = {};
    orblax.tag_stream = -1;
}
