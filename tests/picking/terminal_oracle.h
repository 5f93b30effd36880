// How a terminal shows a listing, from an independent terminal emulator
// (pyte, run by terminal_cells.py): the expected rows of the capture view.
#pragma once
#include <stdint.h>

#include <string>

#include "tests/support/screen_model.h"

struct terminal_rows {
    screen_model screen;  // rows 1 on as the terminal shows them, the rest clear_attr blanks
    int count;            // rows the listing takes; 0 when the emulator could not be run
};

// The listing's rows on a page cleared in clear_attr.
terminal_rows terminal_view(const std::string& listing, uint8_t clear_attr);
