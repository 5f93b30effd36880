// A row's name and its file's size, from the row's cells.
#include "picking/pick_row.h"

namespace {

uint8_t upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? (uint8_t)(c - 'a' + 'A') : c;
}

bool digit(uint8_t c) {
    return (uint8_t)(c - '0') < 10;
}

// The word at p (a blank ends it, as one ends the row's text) as a size;
// false when it is no size: a date or a time, a version (2.41), a word
// that only begins with digits.
bool word_size(const uint8_t* p, uint32_t* size) {
    int separators = 0;
    for (const uint8_t* q = p; *q != ' '; ++q) {
        if (*q == ':') return false;  // 08:17, 8:17pm
        separators += *q == '/' || *q == '-' || *q == '.';
    }
    if (separators >= 2 || !digit(*p)) return false;  // 12-01-91, 12/16/2010
    uint32_t whole = 0;
    int group = 0;  // the digits since the word's start or the last thousands separator
    bool grouped = false;
    for (; digit(*p) || *p == ','; ++p) {
        if (*p == ',') {
            if (grouped ? group != 3 : group > 3) return false;
            grouped = true;
            group = 0;
            continue;
        }
        if (__builtin_mul_overflow(whole, 10u, &whole) || __builtin_add_overflow(whole, (uint32_t)(*p - '0'), &whole))
            return false;
        ++group;
    }
    if (grouped && group != 3) return false;
    // A fraction's first three digits count.
    uint32_t fraction = 0, scale = 1;
    bool pointed = *p == '.';
    if (pointed) {
        if (!digit(*++p)) return false;
        for (; digit(*p); ++p)
            if (scale < 1000) {
                fraction = fraction * 10 + (uint32_t)(*p - '0');
                scale *= 10;
            }
    }
    int shift = 0;
    if (*p == 'K' || *p == 'M') {
        shift = *p++ == 'K' ? 10 : 20;
        if (*p == 'B') ++p;
    } else if (pointed) {
        return false;  // 2.41 is a version, not a size
    }
    // "6005bytes" as well as "6005 Bytes".
    if (*p != ' ') {
        for (const char* bytes = "BYTES"; *bytes; ++bytes, ++p)
            if (*p != (uint8_t)*bytes) return false;
        if (*p != ' ') return false;
    }
    uint32_t value = whole << shift;
    if (value >> shift != whole || __builtin_add_overflow(value, (fraction << shift) / scale, &value) ||
        value == size_unknown)
        return false;
    *size = value;
    return true;
}

}  // namespace

int row_pick_name(const uint8_t* cells, int columns, int max, char* name) {
    int n = 0;
    for (int i = 0; i < columns && i < row_cells && n < max; ++i) {
        uint8_t c = upper(cells[2 * i]);
        if (c == ' ' && n > 0) break;
        if (c >= 0x21 && c <= 0x7E) name[n++] = (char)c;
    }
    name[n] = 0;
    return n;
}

uint32_t row_file_size(const uint8_t* cells) {
    // The row's text in upper case, a blank after its last cell.
    uint8_t text[row_cells + 1];
    for (int i = 0; i < row_cells; ++i) text[i] = upper(cells[2 * i]);
    text[row_cells] = ' ';
    const uint8_t* p = text;
    const uint8_t* end = text + row_cells;
    // The name first, then word by word.
    for (bool name = true;; name = false) {
        while (p < end && *p == ' ') ++p;
        if (p == end) return size_unknown;
        uint32_t size;
        if (!name && word_size(p, &size)) return size;
        while (*p != ' ') ++p;
    }
}
