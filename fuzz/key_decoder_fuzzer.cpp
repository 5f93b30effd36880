// The terminal key decoder over any byte stream. A key it has decided
// stays decided when more bytes arrive, a complete buffer always makes
// progress, and every code is a BIOS key code or -1.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/fuzz_folder.h"
#include "host/key_decoder.h"

namespace {

void check_key(terminal_key key, size_t count, bool complete) {
    FUZZ_CHECK(key.length >= 0 && (size_t)key.length <= count);
    FUZZ_CHECK(key.code >= -1 && key.code <= 0xFFFF);
    if (complete && count > 0) FUZZ_CHECK(key.length >= 1);
    if (key.length == 0) FUZZ_CHECK(key.code == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream as the front end takes it when every byte has arrived.
    for (size_t at = 0; at < size;) {
        terminal_key key = decode_terminal_key(data + at, size - at, true);
        check_key(key, size - at, true);
        at += (size_t)key.length;
    }
    // The same stream arriving a byte at a time: once a key is decided on
    // a prefix, the longer buffer decides it the same way, and so does the
    // escape wait running out.
    for (size_t at = 0; at < size;) {
        terminal_key decided = {0, -1};
        size_t seen = 0;
        for (size_t n = 1; at + n <= size; ++n) {
            terminal_key key = decode_terminal_key(data + at, n, false);
            check_key(key, n, false);
            if (decided.length > 0) {
                FUZZ_CHECK(key.length == decided.length && key.code == decided.code);
            } else if (key.length > 0) {
                decided = key;
                seen = n;
                terminal_key timed_out = decode_terminal_key(data + at, n, true);
                FUZZ_CHECK(timed_out.length == key.length && timed_out.code == key.code);
            }
            if (decided.length > 0 && n >= seen + 8) break;
        }
        if (decided.length == 0) decided = decode_terminal_key(data + at, size - at, true);
        at += (size_t)decided.length;
    }
    return 0;
}
