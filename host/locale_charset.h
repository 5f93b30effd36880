// The character set of the user's locale, which the terminal's keys come
// in and an outside program's output is written in: UTF-8, or a set of
// single bytes (ASCII, ISO 8859-x, KOI8-R...) whose upper half, bytes
// 80h-FFh, are characters of its own; in such a set bytes 80h-9Fh are
// characters too (KOI8-R's lines and blocks), never the C1 controls that
// Unicode has at U+0080-U+009F. A set of several bytes a character other
// than UTF-8 (EUC-JP, GB 18030, Big5) is not taken.
//
// The conversions are pure functions over the set's table, so that they
// can be tested without the locale installed.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

struct locale_charset {
    bool utf8;
    // The code point of byte 80h + i, or 0 where the set has no character.
    uint32_t upper_half[128];
};

// The set of the locale in force (after setlocale). False with a message
// for a multibyte set other than UTF-8.
bool locale_charset_of_locale(locale_charset* set, std::string* error);

// The code point of a byte of a single-byte set: bytes below 80h as
// themselves; U+FFFD for a byte the set has no character for, or whose
// character is a C1 control.
uint32_t locale_charset_code_point(const locale_charset& set, uint8_t byte);

// Bytes of the set as UTF-8 (UTF-8 itself passes unchanged).
std::string locale_charset_to_utf8(const locale_charset& set, const char* bytes, size_t count);

// UTF-8 as bytes of the set: a character it lacks becomes '?'. A sequence
// cut off at the end is kept in *pending and taken with the next call.
std::string locale_charset_from_utf8(const locale_charset& set, const char* bytes, size_t count,
                                     std::string* pending);

// The locale's set as the front end found it at its start (UTF-8 until
// then); terminal_screen_start sets it.
const locale_charset& locale_charset_in_use();
void locale_charset_use(const locale_charset& set);
