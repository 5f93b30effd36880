// The one-line reports the figure programs write: text gathered into a
// fixed buffer (these .COM files have no heap), then written in one call.
#pragma once
#include <stdint.h>

namespace report {

inline char text[160];
inline int length;

inline void put(const char* s) {
    while (*s && length < (int)sizeof text) text[length++] = *s++;
}

// Decimal, without the 64-bit division freestanding real-mode code lacks.
inline void put_number(uint32_t n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (count) {
        char one[2] = {digits[--count], 0};
        put(one);
    }
}

}  // namespace report
