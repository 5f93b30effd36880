// The colours of the menu shell's screens, by what they colour.
#pragma once
#include "console/console.h"

enum {
    shell_background = colour_black,      // every menu, the full screen's
    blanked_colour = colour_black,        // a box cleared before its area comes back
    menu_frame_colour = colour_light_cyan,
    options_frame_colour = colour_white,
    clock_colour = colour_brown,
    usage_heading_colour = colour_white,
    plain_text_colour = colour_cyan,      // usage lines; what an ended program left
    port_error_colour = colour_white,     // a port that would not open twice
    transfer_banner_colour = colour_light_cyan,
    any_key_colour = colour_light_red,
    help_page_attr = colour_light_grey * 16 + colour_blue,
};
