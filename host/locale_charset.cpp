// The locale's character set and the conversions to and from UTF-8.
#include "host/locale_charset.h"

#include <langinfo.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Stands in for a byte without a usable character on the way to UTF-8; the way back uses '?'
// instead, which every single-byte set here can hold.
const uint32_t replacement = 0xFFFD;

locale_charset in_use = {true, {}};

void add_utf8(std::string* text, uint32_t code_point) {
    if (code_point < 0x80) {
        *text += (char)code_point;
    } else if (code_point < 0x800) {
        *text += (char)(0xC0 | code_point >> 6);
        *text += (char)(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        *text += (char)(0xE0 | code_point >> 12);
        *text += (char)(0x80 | (code_point >> 6 & 0x3F));
        *text += (char)(0x80 | (code_point & 0x3F));
    } else {
        *text += (char)(0xF0 | code_point >> 18);
        *text += (char)(0x80 | (code_point >> 12 & 0x3F));
        *text += (char)(0x80 | (code_point >> 6 & 0x3F));
        *text += (char)(0x80 | (code_point & 0x3F));
    }
}

// The byte of the set for a code point, or '?'.
char byte_of(const locale_charset& set, uint32_t code_point) {
    if (code_point < 0x80) return (char)code_point;
    // The second test keeps this the inverse of locale_charset_code_point: a table entry of 0x85
    // reads as U+FFFD there, so U+0085 gives '?' here and not its byte. If two bytes share a
    // character, the lower one wins.
    for (int i = 0; i < 128; ++i)
        if (set.upper_half[i] == code_point && locale_charset_code_point(set, (uint8_t)(0x80 + i)) == code_point)
            return (char)(0x80 + i);
    return '?';
}

}  // namespace

bool locale_charset_of_locale(locale_charset* set, std::string* error) {
    const char* name = nl_langinfo(CODESET);
    *set = locale_charset{};
    if (strcmp(name, "UTF-8") == 0) {
        set->utf8 = true;
        return true;
    }
    // UTF-8 has to be accepted before this test, since its characters take several bytes too.
    if (MB_CUR_MAX > 1) {
        *error = std::string("the locale's character set ") + name +
                 " has characters of several bytes and is not UTF-8; use a UTF-8 locale (LANG=C.UTF-8) "
                 "or one of single bytes";
        return false;
    }
    for (int i = 0; i < 128; ++i) {
        wint_t wide = btowc(0x80 + i);
        set->upper_half[i] = wide == WEOF ? 0 : (uint32_t)wide;
    }
    return true;
}

uint32_t locale_charset_code_point(const locale_charset& set, uint8_t byte) {
    if (byte < 0x80) return byte;
    uint32_t code_point = set.upper_half[byte - 0x80];
    if (code_point == 0 || (code_point >= 0x80 && code_point < 0xA0)) return replacement;
    return code_point;
}

std::string locale_charset_to_utf8(const locale_charset& set, const char* bytes, size_t count) {
    if (set.utf8) return std::string(bytes, count);
    std::string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) add_utf8(&text, locale_charset_code_point(set, (uint8_t)bytes[i]));
    return text;
}

// With a UTF-8 set the bytes pass straight through and *pending is neither read nor changed.
std::string locale_charset_from_utf8(const locale_charset& set, const char* bytes, size_t count,
                                     std::string* pending) {
    if (set.utf8) return std::string(bytes, count);
    std::string text = *pending + std::string(bytes, count), out;
    pending->clear();
    size_t at = 0;
    while (at < text.size()) {
        uint8_t lead = (uint8_t)text[at];
        if (lead < 0x80) {
            out += (char)lead;
            ++at;
            continue;
        }
        int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length == 1) {  // a stray continuation byte
            out += '?';
            ++at;
            continue;
        }
        // This comes before the loop below, which reads length - 1 further bytes without checking
        // the end. At most three bytes are held back.
        if (at + (size_t)length > text.size()) {
            *pending = text.substr(at);
            break;
        }
        // The shift leaves the lead's payload bits. For E2 94 80 the length is 3 and the mask
        // 0x0F, giving 2; the next bytes make it 0x94, then 0x2500.
        uint32_t code_point = lead & (0x7F >> length);
        bool whole = true;
        for (int i = 1; i < length; ++i) {
            uint8_t next = (uint8_t)text[at + (size_t)i];
            if ((next & 0xC0) != 0x80) whole = false;
            code_point = code_point << 6 | (next & 0x3F);
        }
        out += whole ? byte_of(set, code_point) : '?';
        // A broken sequence gives up only its lead, so the byte that broke it is read afresh: C3
        // 41 becomes "?A", and the A is not lost.
        at += whole ? (size_t)length : 1;
    }
    return out;
}

const locale_charset& locale_charset_in_use() { return in_use; }

// Copies the set, so the caller's may go away; references from locale_charset_in_use see the new
// contents.
void locale_charset_use(const locale_charset& set) { in_use = set; }
