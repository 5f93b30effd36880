// A row's name and its file's size, from the row's cells.
#include "picking/pick_row.h"

namespace {

uint8_t char_at(const uint8_t* cells, int i) {
    return i < row_cells ? cells[2 * i] : ' ';
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

uint8_t upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? (uint8_t)(c - 'a' + 'A') : c;
}

// One blank-separated word of the row: [start, end).
struct word {
    int start, end;
};

bool next_word(const uint8_t* cells, int from, word* w) {
    int i = from;
    while (i < row_cells && char_at(cells, i) == ' ') ++i;
    if (i >= row_cells) return false;
    w->start = i;
    while (i < row_cells && char_at(cells, i) != ' ') ++i;
    w->end = i;
    return true;
}

bool word_is(const uint8_t* cells, const word& w, const char* text) {
    int i = w.start;
    for (; *text; ++text, ++i)
        if (i >= w.end || upper(char_at(cells, i)) != (uint8_t)*text) return false;
    return i == w.end;
}

// A date (12-01-91, 12/16/2010, 1.2.93) or a time (08:17, 8:17pm).
bool is_date_or_time(const uint8_t* cells, const word& w) {
    int separators = 0;
    bool digits_between = true;
    for (int i = w.start; i < w.end; ++i) {
        uint8_t c = char_at(cells, i);
        if (c == ':') return is_digit(char_at(cells, w.start));
        if (c == '/' || c == '-' || c == '.') {
            ++separators;
            digits_between = digits_between && i > w.start && is_digit(char_at(cells, i - 1)) &&
                             is_digit(char_at(cells, i + 1));
        } else if (!is_digit(c)) {
            return false;
        }
    }
    return separators == 2 && digits_between;
}

enum : uint32_t { too_large = 0xFFFFFFFFu };

// The word as a size; false when it is no number of a size.
bool word_size(const uint8_t* cells, const word& w, uint32_t* size) {
    int i = w.start;
    uint32_t whole = 0;
    int digits = 0, group = -1;  // digits since the last thousands separator
    for (; i < w.end; ++i) {
        uint8_t c = char_at(cells, i);
        if (is_digit(c)) {
            if (whole > (too_large - 9) / 10) return false;
            whole = whole * 10 + (uint32_t)(c - '0');
            ++digits;
            if (group >= 0) ++group;
        } else if (c == ',' && digits > 0 && (group < 0 ? digits <= 3 : group == 3)) {
            group = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (group >= 0 && group != 3)) return false;
    // A fraction: up to three digits count.
    uint32_t fraction = 0, scale = 1;
    bool pointed = i < w.end && char_at(cells, i) == '.';
    if (pointed) {
        ++i;
        int fraction_digits = 0;
        for (; i < w.end && is_digit(char_at(cells, i)); ++i, ++fraction_digits)
            if (fraction_digits < 3) {
                fraction = fraction * 10 + (uint32_t)(char_at(cells, i) - '0');
                scale *= 10;
            }
        if (fraction_digits == 0) return false;
    }
    int shift = 0;
    uint8_t unit = i < w.end ? upper(char_at(cells, i)) : 0;
    if (unit == 'K' || unit == 'M') {
        shift = unit == 'K' ? 10 : 20;
        ++i;
        if (i < w.end && upper(char_at(cells, i)) == 'B') ++i;
    } else if (pointed) {
        return false;  // 2.41 is a version, not a size
    }
    if (i != w.end) {
        word rest = {i, w.end};
        if (!word_is(cells, rest, "BYTES")) return false;
    }
    if (shift > 0 && whole >= (uint32_t)1 << (32 - shift)) return false;
    uint32_t bytes = (whole << shift) + (fraction << shift) / scale;
    if (bytes < (whole << shift) || bytes == too_large) return false;
    *size = bytes;
    return true;
}

}  // namespace

int row_pick_name(const uint8_t* cells, int columns, int max, char* name) {
    int n = 0;
    for (int i = 0; i < columns && n < max; ++i) {
        uint8_t c = upper(cells[2 * i]);
        if (c == ' ' && n > 0) break;
        if (c >= 0x21 && c <= 0x7E) name[n++] = (char)c;
    }
    name[n] = 0;
    return n;
}

bool row_file_size(const uint8_t* cells, uint32_t* size) {
    word w;
    if (!next_word(cells, 0, &w)) return false;  // the name
    while (next_word(cells, w.end, &w)) {
        if (is_date_or_time(cells, w)) continue;
        if (!is_digit(char_at(cells, w.start))) continue;
        if (word_size(cells, w, size)) return true;
    }
    return false;
}
