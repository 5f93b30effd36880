// The terminal key decoder over any byte stream. A key it has decided
// stays decided when more bytes arrive, a complete buffer always makes
// progress, and every code is a BIOS key code or -1; for a child also a
// typed character or a mouse report, in a UTF-8 or a single-byte locale.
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

// What a child may get: a key code, a character, a mouse report on the
// screen's scale of xterm's (at most 255 a coordinate).
void check_child_key(terminal_key key, size_t count) {
    FUZZ_CHECK(key.length >= 1 && (size_t)key.length <= count);
    if (key.code == -1 || key.code <= 0xFFFF) return;
    if (is_mouse_report(key.code)) {
        mouse_event event = mouse_event_of(key.code);
        FUZZ_CHECK(event.column >= 1 && event.column <= 255 && event.row >= 1 && event.row <= 255);
        FUZZ_CHECK(pc_key_of(key.code) == -1);
        return;
    }
    FUZZ_CHECK((key.code & typed_character) && key.code - typed_character <= 0x10FFFF);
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
    // For a child, in UTF-8 and in ISO 8859-1.
    locale_charset latin_1 = {false, {}};
    for (int i = 0; i < 128; ++i) latin_1.upper_half[i] = 0x80 + (uint32_t)i;
    for (const locale_charset* charset : {(const locale_charset*)nullptr, (const locale_charset*)&latin_1})
        for (size_t at = 0; at < size;) {
            terminal_key key = decode_terminal_key(data + at, size - at, true, keys_for_child, charset);
            check_child_key(key, size - at);
            at += (size_t)key.length;
        }
    return 0;
}
