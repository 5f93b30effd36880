// terminfo output with ncurses' tputs and acs_map.
#include "host/terminfo_output.h"

// Looks up terminfo strings and runs them through tputs, gathering the bytes in one shared string
// so that callers receive a finished sequence to send themselves. Each conversion clears that
// string first and must end before another begins. Glyphs are tried in acs_map, then in the
// locale's encoding, then as ASCII.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <limits.h>
#include <term.h>
#include <wchar.h>

#include "host/cp437.h"
#include "host/cp437_narrow.h"

namespace {

std::string collected;

int collect_byte(int byte) {
    collected += (char)byte;
    return byte;
}

bool locale_byte(uint32_t code_point, char* byte) {
    if (code_point < 0x80) {
        *byte = (char)code_point;
        return true;
    }
    char bytes[MB_LEN_MAX];
    mbstate_t state = {};
    size_t length = wcrtomb(bytes, (wchar_t)code_point, &state);
    // A character that needs several bytes, as in UTF-8, or that the locale lacks ((size_t)-1) is
    // refused.
    if (length != 1) return false;
    *byte = bytes[0];
    return true;
}

}  // namespace

std::string terminfo_string(const char* name) {
    char* text = tigetstr(name);
    // tigetstr returns null for an absent capability and (char*)-1 for a name that is no string
    // capability.
    return text && text != (char*)-1 ? text : "";
}

std::string terminfo_padded(const std::string& text) {
    collected.clear();
    if (!text.empty()) tputs(text.c_str(), 1, collect_byte);
    std::string result;
    result.swap(collected);
    return result;
}

std::string terminfo_sent(const char* name) { return terminfo_padded(terminfo_string(name)); }

std::string terminfo_cursor_to(int row, int column) {
    std::string move = terminfo_string("cup");
    return move.empty() ? "" : terminfo_padded(tiparm(move.c_str(), row, column));
}

short terminfo_colour_of_pc(int pc_colour) {
    static const short order[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // The mask drops the bright bit: 12 and 4 both give COLOR_RED.
    return order[pc_colour & 7];
}

narrow_glyph terminfo_narrow_glyph(uint8_t ch) {
    cp437_narrow shown = cp437_narrow_of(ch);
    // acs_map holds the terminal's character with A_ALTCHARSET where acsc
    // has the glyph, an ASCII stand-in of curses' own where it has not.
    if (shown.acs && (NCURSES_ACS(shown.acs) & A_ALTCHARSET))
        return {(char)(NCURSES_ACS(shown.acs) & A_CHARTEXT), true};
    char byte;
    // In ISO 8859-1, 0x82 becomes U+00E9 and so byte 0xE9.
    if (ch >= 0x80 && !shown.acs && locale_byte(cp437_to_unicode(ch), &byte)) return {byte, false};
    return {shown.ascii, false};
}
