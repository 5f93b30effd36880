// The price line: counts, bytes with thousands separators, h:mm:ss.
#include "picking/pick_price.h"

#include "picking/pick_colours.h"
#include "picking/save_message.h"

namespace {

uint16_t priced_speed;

char* out_at;
char* out_end;

void put(const char* text) {
    while (*text && out_at < out_end) *out_at++ = *text++;
}

// Thousands separated by commas when asked; two digits at least when
// asked (minutes and seconds).
void put_number(uint32_t n, bool grouped, bool two_digits = false) {
    char digits[16];
    char* d = digits + sizeof digits - 1;
    *d = 0;
    int count = 0;
    do {
        if (grouped && count > 0 && count % 3 == 0) *--d = ',';
        *--d = (char)('0' + n % 10);
        n /= 10;
        ++count;
    } while (n != 0 || (two_digits && count < 2));
    put(d);
}

}  // namespace

void price_text(const pick_totals& totals, uint16_t line_speed, char* out) {
    out_at = out;
    out_end = out + price_text_size - 1;
    int32_t known = totals.count - totals.unknown;
    put_number((uint32_t)known, false);
    put(known == 1 ? " file, " : " files, ");
    put_number(totals.bytes, true);
    put(" bytes");
    if (totals.unknown > 0) {
        put(" + ");
        put_number((uint32_t)totals.unknown, false);
        put(" of unknown size");
    }
    if (line_speed >= 10) {
        uint32_t seconds = totals.bytes / (line_speed / 10u);
        put(", ");
        put_number(seconds / 3600, false);
        put(":");
        put_number(seconds / 60 % 60, false, true);
        put(":");
        put_number(seconds % 60, false, true);
        put(" at ");
        put_number(line_speed, false);
        put(" bps");
    }
    *out_at = 0;
}

void price_picks_at(uint16_t line_speed) {
    priced_speed = line_speed;
}

void show_price() {
    char text[price_text_size];
    picks_scan(nullptr);  // counted again: ORBLAX may have picked
    price_text(picks_totals(), priced_speed, text);
    show_on_last_row(text, price_attr);
}
