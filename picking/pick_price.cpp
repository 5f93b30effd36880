// The price line: counts, bytes with thousands separators, h:mm:ss.
#include "picking/pick_price.h"

#include "picking/pick_colours.h"
#include "picking/save_message.h"

namespace {

uint16_t priced_speed;

struct text_out {
    char* at;
    char* end;
    void put(char c) {
        if (at < end) *at++ = c;
    }
    void put(const char* s) {
        while (*s) put(*s++);
    }
    // At least `width` digits; thousands separated by commas when asked.
    void number(uint32_t n, int width = 1, bool grouped = false) {
        char digits[14];
        int count = 0;
        do {
            if (grouped && count % 4 == 3) digits[count++] = ',';
            digits[count++] = (char)('0' + n % 10);
            n /= 10;
        } while (n != 0 || count < width);
        while (count > 0) put(digits[--count]);
    }
};

}  // namespace

void price_text(const pick_totals& totals, uint16_t line_speed, char* out) {
    text_out t = {out, out + price_text_size - 1};
    int32_t known = totals.count - totals.unknown;
    t.number((uint32_t)known);
    t.put(known == 1 ? " file, " : " files, ");
    t.number(totals.bytes, 1, true);
    t.put(" bytes");
    if (totals.unknown > 0) {
        t.put(" + ");
        t.number((uint32_t)totals.unknown);
        t.put(" of unknown size");
    }
    if (line_speed >= 10) {
        uint32_t seconds = totals.bytes / (line_speed / 10);
        uint32_t in_hour = seconds % 3600;
        t.put(", ");
        t.number(seconds / 3600);
        t.put(':');
        t.number(in_hour / 60, 2);
        t.put(':');
        t.number(in_hour % 60, 2);
        t.put(" at ");
        t.number(line_speed);
        t.put(" bps");
    }
    *t.at = 0;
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
