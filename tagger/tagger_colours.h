// The colours of ORBLAX's pop-up, by what they colour.
#pragma once
#include "console/console.h"

enum {
    key_bar_colour = colour_white,
    key_bar_background = colour_blue,
    popup_text_colour = colour_cyan,
    popup_background = colour_black,
    confirmation_colour = colour_light_red,  // on the pop-up's black
};
