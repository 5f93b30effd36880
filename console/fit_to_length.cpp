// Cuts a text to n characters or pads it with blanks to exactly n.
#include "console/console.h"

char* fit_to_length(char* s, int n) {
    int length = 0;
    while (s[length]) ++length;
    if (n < length) {
        s[n] = 0;
    } else {
        for (int i = length; i < n; ++i) s[i] = ' ';
        s[n] = 0;
    }
    return s;
}
