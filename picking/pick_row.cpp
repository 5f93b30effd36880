// A row's name and its file's size, from the row's cells.
#include "picking/pick_row.h"

namespace {

uint8_t upper(uint8_t c) {
    return c >= 'a' && c <= 'z' ? (uint8_t)(c - 'a' + 'A') : c;
}

struct row_text {
    const uint8_t* cells;
    uint8_t at(int i) const { return i < row_cells ? upper(cells[2 * i]) : ' '; }
    bool digit(int i) const { return at(i) >= '0' && at(i) <= '9'; }
};

// The word [i, end) as a size; false when it is no size: a date or a
// time, a version (2.41), a word that only begins with digits.
bool word_size(const row_text& t, int i, int end, uint32_t* size) {
    int separators = 0;
    for (int k = i; k < end; ++k) {
        uint8_t c = t.at(k);
        if (c == ':') return false;  // 08:17, 8:17pm
        separators += c == '/' || c == '-' || c == '.';
    }
    if (separators >= 2 || !t.digit(i)) return false;  // 12-01-91, 12/16/2010
    uint32_t whole = 0;
    int digits = 0, group = -1;  // the digits after the last thousands separator
    for (; i < end && (t.digit(i) || t.at(i) == ','); ++i) {
        if (t.at(i) == ',') {
            if (group < 0 ? digits > 3 : group != 3) return false;
            group = 0;
            continue;
        }
        uint32_t d = (uint32_t)(t.at(i) - '0');
        if (whole > (0xFFFFFFFFu - d) / 10) return false;
        whole = whole * 10 + d;
        ++digits;
        if (group >= 0) ++group;
    }
    if (group >= 0 && group != 3) return false;
    // A fraction's first three digits count.
    uint32_t fraction = 0, scale = 1;
    bool pointed = t.at(i) == '.' && i < end;
    if (pointed) {
        if (!t.digit(++i)) return false;
        for (; i < end && t.digit(i); ++i)
            if (scale < 1000) {
                fraction = fraction * 10 + (uint32_t)(t.at(i) - '0');
                scale *= 10;
            }
    }
    int shift = 0;
    if (i < end && (t.at(i) == 'K' || t.at(i) == 'M')) {
        shift = t.at(i++) == 'K' ? 10 : 20;
        if (i < end && t.at(i) == 'B') ++i;
    } else if (pointed) {
        return false;  // 2.41 is a version, not a size
    }
    // "6005bytes" as well as "6005 Bytes".
    const char* bytes = "BYTES";
    if (i < end) {
        for (; i < end && *bytes; ++i, ++bytes)
            if (t.at(i) != (uint8_t)*bytes) return false;
        if (i < end || *bytes) return false;
    }
    if (shift > 0 && whole >= (uint32_t)1 << (32 - shift)) return false;
    uint32_t value = (whole << shift) + (fraction << shift) / scale;
    if (value < (whole << shift) || value == 0xFFFFFFFFu) return false;
    *size = value;
    return true;
}

}  // namespace

int row_pick_name(const uint8_t* cells, int columns, int max, char* name) {
    row_text t = {cells};
    int n = 0;
    for (int i = 0; i < columns && n < max; ++i) {
        uint8_t c = t.at(i);
        if (c == ' ' && n > 0) break;
        if (c >= 0x21 && c <= 0x7E) name[n++] = (char)c;
    }
    name[n] = 0;
    return n;
}

bool row_file_size(const uint8_t* cells, uint32_t* size) {
    row_text t = {cells};
    int i = 0;
    // The name first, then word by word.
    for (int word = 0;; ++word) {
        while (i < row_cells && t.at(i) == ' ') ++i;
        if (i >= row_cells) return false;
        int start = i;
        while (i < row_cells && t.at(i) != ' ') ++i;
        if (word > 0 && word_size(t, start, i, size)) return true;
    }
}
