// The price of the picks: how many, their size, and the time they take on
// the line at the speed of KELVOR's command line.
#pragma once
#include <stdint.h>

#include "picking/pick_set.h"

enum { price_text_size = 80 };

// "3 files, 1,234,567 bytes + 1 of unknown size, 1:25:44 at 2400 bps": the
// picks of known size, their bytes, those of unknown size (left out when
// none), and bytes / (speed / 10) seconds as h:mm:ss (left out without a
// speed). out holds price_text_size bytes.
void price_text(const pick_totals& totals, uint16_t line_speed, char* out);

// The speed the picks are priced at; 0 for none (kelvor g /).
void price_picks_at(uint16_t line_speed);
// The price of the view's picks on the last row, until the next key.
void show_price();
