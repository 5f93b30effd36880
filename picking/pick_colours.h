// The colours of Get-Pick's and Put-Pick's screens, by what they colour.
#pragma once
#include "console/console.h"

enum {
    pick_background = colour_black,
    help_bar_colour = colour_light_magenta,  // the key bar and what row 25 asks
    listing_colour = colour_light_green,
    end_of_listing_colour = colour_light_cyan,
    upload_view_colour = colour_cyan,        // Put-Pick's list and its dialogues' text
    prompt_colour = colour_white,            // "Enter filename to load", the boxes' text
    quit_hint_colour = colour_light_red,
    upload_name_colour = colour_yellow,
    mask_box_background = colour_red,
    directory_box_background = colour_blue,
};

// A pick's mark (the name as saved and a check mark) and the price line.
enum {
    pick_mark_attr = pick_background * 16 + colour_yellow,
    price_attr = pick_background * 16 + colour_white,
    pick_check_mark = 0xFB,  // code page 437's square-root sign, a check mark
};
