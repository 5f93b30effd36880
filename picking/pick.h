// Get-Pick and Put-Pick with their shared list view.
#pragma once

#include <stdint.h>

#include "picking/listing_reader.h"

// Each runs until the user leaves it and returns with the whole screen
// cleared; the caller then puts its own screen back. work_area is the
// caller's view_work_area_bytes, which the pick uses as it likes until it
// returns.
void get_pick(uint8_t* work_area);
void put_pick(uint8_t* work_area);
