// The price line: counts, bytes with thousands separators, h:mm:ss.
#include "picking/pick_price.h"

#include "picking/pick_colours.h"
#include "picking/save_message.h"

namespace {

uint16_t priced_speed;

char* out_at;
char* out_end;

// n in decimal after what out_at holds; `$` puts a comma between each
// three digits, `%` puts two digits at least (minutes and seconds).
__attribute__((noinline)) void put_number(uint32_t n, char how) {
    char digits[16];
    char* const end = digits + sizeof digits;
    char* d = end;
    do {
        // Every fourth place from the right a comma: ddd,ddd.
        if (how == '$' && ((end - d) & 3) == 3) *--d = ',';
        *--d = (char)('0' + n % 10);
        n /= 10;
    } while (n != 0 || (how == '%' && d > end - 2));
    while (d < end && out_at < out_end) *out_at++ = *d++;
}

// The text with each #, $ or % the next of the values (put_number says
// how).
void put(const char* text, const uint32_t* value) {
    for (; *text; ++text) {
        char c = *text;
        if (c == '#' || c == '$' || c == '%') put_number(*value++, c);
        else if (out_at < out_end) *out_at++ = c;
    }
}

}  // namespace

void price_text(const pick_totals& totals, uint16_t line_speed, char* out) {
    out_at = out;
    out_end = out + price_text_size - 1;
    uint32_t known = (uint32_t)(totals.count - totals.unknown);
    uint32_t seconds = line_speed >= 10 ? totals.bytes / (line_speed / 10u) : 0;
    const uint32_t values[] = {known,           totals.bytes,      (uint32_t)totals.unknown, seconds / 3600,
                               seconds / 60 % 60, seconds % 60, line_speed};
    put(known == 1 ? "# file, $ bytes" : "# files, $ bytes", values);
    if (totals.unknown > 0) put(" + # of unknown size", values + 2);
    if (line_speed >= 10) put(", #:%:% at # bps", values + 3);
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
