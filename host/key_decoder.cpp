// Terminal input to BIOS key codes. The tables follow the US layout of the
// PC keyboard and the codes of the 83/84-key BIOS (interrupt 16h function
// 00h): keys that only the enhanced functions report (F11, F12, Ctrl+Up,
// Alt+arrows...) come out as the plain key, or as nothing where there is
// no plain key.
#include "host/key_decoder.h"

#include "host/cp437.h"

namespace {

// One key of the main block: its scan code, its character, and its
// character with Shift.
struct layout_key {
    uint8_t scan;
    char plain, shifted;
};

const layout_key layout[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'},  {0x05, '4', '$'},
    {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'},  {0x09, '8', '*'},
    {0x0A, '9', '('},  {0x0B, '0', ')'},  {0x0C, '-', '_'},  {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},  {0x11, 'w', 'W'},  {0x12, 'e', 'E'},  {0x13, 'r', 'R'},
    {0x14, 't', 'T'},  {0x15, 'y', 'Y'},  {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'},  {0x1A, '[', '{'},  {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},  {0x1F, 's', 'S'},  {0x20, 'd', 'D'},  {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'},  {0x25, 'k', 'K'},
    {0x26, 'l', 'L'},  {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},  {0x2D, 'x', 'X'},  {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'},  {0x32, 'm', 'M'},
    {0x33, ',', '<'},  {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},
};

const layout_key* find_layout_key(uint8_t ch) {
    for (const layout_key& key : layout)
        if (key.plain == (char)ch || key.shifted == (char)ch) return &key;
    return nullptr;
}

// The control characters a terminal sends for Ctrl+key and for the keys
// that are control characters on both sides (Backspace, Tab, Enter).
int control_key(uint8_t ch) {
    switch (ch) {
    case 0x00: return 0x0300;  // Ctrl+@ (Ctrl+2 on the PC)
    case 0x08: return 0x0E08;  // Backspace (some terminals send ^H)
    case 0x09: return 0x0F09;  // Tab
    case 0x0D: return 0x1C0D;  // Enter
    case 0x1B: return 0x011B;  // Esc
    case 0x1C: return 0x2B1C;  // Ctrl+Backslash
    case 0x1D: return 0x1B1D;  // Ctrl+]
    case 0x1E: return 0x071E;  // Ctrl+6
    case 0x1F: return 0x0C1F;  // Ctrl+-
    case 0x7F: return 0x0E08;  // Backspace (the usual DEL)
    }
    // Ctrl+letter: the letter's scan code with the code 1-26.
    const layout_key* key = find_layout_key((uint8_t)('a' + ch - 1));
    return key->scan << 8 | ch;
}

int printable_key(uint8_t ch) {
    return find_layout_key(ch)->scan << 8 | ch;
}

// Alt+key gives the scan code alone; the digit row has codes of its own.
int alt_key(uint8_t ch) {
    if (ch == ' ') return 0x3920;
    if (ch == 0x7F || ch == 0x08) return 0x0E00;
    if (ch == 0x0D) return 0x1C00;
    const layout_key* key = find_layout_key(ch);
    if (!key) return -1;
    if (key->scan >= 0x02 && key->scan <= 0x0D) return (key->scan + 0x76) << 8;
    return key->scan << 8;
}

// The keys of the cursor block and the function keys, with what Shift,
// Ctrl and Alt make of them.
struct special_key {
    uint16_t plain, shifted, ctrl, alt;
};

enum special_name {
    key_up, key_down, key_right, key_left, key_home, key_end, key_insert,
    key_delete, key_page_up, key_page_down, key_back_tab, key_keypad_enter,
    key_f1, key_f2, key_f3, key_f4, key_f5, key_f6, key_f7, key_f8, key_f9, key_f10,
    key_none
};

const special_key special_keys[] = {
    {0x4800, 0x4800, 0x4800, 0x4800},  // Up
    {0x5000, 0x5000, 0x5000, 0x5000},  // Down
    {0x4D00, 0x4D00, 0x7400, 0x4D00},  // Right
    {0x4B00, 0x4B00, 0x7300, 0x4B00},  // Left
    {0x4700, 0x4700, 0x7700, 0x4700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x4F00},  // End
    {0x5200, 0x5200, 0x5200, 0x5200},  // Insert
    {0x5300, 0x5300, 0x5300, 0x5300},  // Delete
    {0x4900, 0x4900, 0x8400, 0x4900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0x5100},  // PgDn
    {0x0F00, 0x0F00, 0x0F00, 0x0F00},  // Shift+Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D},  // keypad Enter
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
int with_modifier(special_name name, int modifier) {
    if (name == key_none) return -1;
    const special_key& key = special_keys[name];
    int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) return key.ctrl;
    if (bits & 2) return key.alt;
    if (bits & 1) return key.shifted;
    return key.plain;
}

// The final byte of "ESC [ ... X" and "ESC O X".
special_name by_final_byte(uint8_t final) {
    switch (final) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    case 'H': return key_home;
    case 'F': return key_end;
    case 'P': return key_f1;
    case 'Q': return key_f2;
    case 'R': return key_f3;
    case 'S': return key_f4;
    case 'Z': return key_back_tab;
    case 'M': return key_keypad_enter;
    }
    return key_none;
}

// "ESC [ n ~": the VT220 numbering that xterm, tmux and the Linux console
// share (1/4 and 7/8 are Home/End in the screen and rxvt families).
special_name by_tilde_number(int number) {
    switch (number) {
    case 1: case 7: return key_home;
    case 2: return key_insert;
    case 3: return key_delete;
    case 4: case 8: return key_end;
    case 5: return key_page_up;
    case 6: return key_page_down;
    case 11: return key_f1;
    case 12: return key_f2;
    case 13: return key_f3;
    case 14: return key_f4;
    case 15: return key_f5;
    case 17: return key_f6;
    case 18: return key_f7;
    case 19: return key_f8;
    case 20: return key_f9;
    case 21: return key_f10;
    }
    return key_none;
}

// Keypad keys in application mode, "ESC O p" to "ESC O y" and friends,
// as the PC's numeric keypad delivers them with Num Lock on.
int keypad_key(uint8_t final) {
    static const struct { char final; uint16_t code; } keypad[] = {
        {'j', 0x372A}, {'k', 0x4E2B}, {'l', 0x332C}, {'m', 0x4A2D}, {'n', 0x532E},
        {'o', 0x352F}, {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133},
        {'t', 0x4B34}, {'u', 0x4C35}, {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838},
        {'y', 0x4939},
    };
    for (const auto& key : keypad)
        if (key.final == (char)final) return key.code;
    return -1;
}

// Longest control sequence kept while waiting for its final byte; past it
// the bytes are noise and are dropped.
const size_t longest_sequence = 32;

terminal_key incomplete() { return {0, -1}; }

int mouse_code(int button_byte, bool released, int column, int row, key_reader reader) {
    if (reader != keys_for_child || column < 1 || row < 1) return -1;
    if (column > 255) column = 255;
    if (row > 255) row = 255;
    return mouse_report | (button_byte & 0x7F) | (released ? mouse_released : 0) | column << 8 | row << 16;
}

// "ESC [ M" and three bytes, each 32 plus a value: the button byte, the
// column, the row. Bytes of any value: none of them is a key.
terminal_key decode_x10_mouse(const uint8_t* bytes, size_t count, bool complete, key_reader reader) {
    if (count < 6) return complete ? terminal_key{(int)count, -1} : incomplete();
    int button = bytes[3] - 32;
    // In this form a release names no button: 3.
    bool released = (button & 3) == 3 && !(button & 64);
    return {6, mouse_code(button, released, bytes[4] - 32, bytes[5] - 32, reader)};
}

// "ESC [ < b ; x ; y M" (a press or motion) or "m" (a release).
int sgr_mouse(const uint8_t* bytes, size_t end, key_reader reader) {
    int values[3] = {0, 0, 0}, count = 0;
    bool digits = false;
    for (size_t at = 3; at < end; ++at) {
        if (bytes[at] >= '0' && bytes[at] <= '9') {
            if (count < 3 && values[count] < 100000) values[count] = values[count] * 10 + (bytes[at] - '0');
            digits = true;
        } else if (bytes[at] == ';') {
            ++count;
        } else {
            return -1;
        }
    }
    if (count != 2 || !digits) return -1;
    return mouse_code(values[0], bytes[end] == 'm', values[1], values[2], reader);
}

// "ESC [" or "ESC O" followed by parameters and a final byte.
terminal_key decode_sequence(const uint8_t* bytes, size_t count, bool complete, key_reader reader) {
    bool csi = bytes[1] == '[';
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (csi && count >= 3 && bytes[2] == '[') {
        if (count < 4) return complete ? terminal_key{3, -1} : incomplete();
        uint8_t final = bytes[3];
        if (final >= 'A' && final <= 'E') return {4, special_keys[key_f1 + (final - 'A')].plain};
        return {4, -1};
    }
    if (csi && count >= 3 && bytes[2] == 'M') return decode_x10_mouse(bytes, count, complete, reader);
    int params[2] = {0, 0};
    int param_count = 0;
    bool private_form = false;  // '<', '=', '>', '?' or intermediates: not a key
    size_t at = 2;
    for (; at < count; ++at) {
        uint8_t byte = bytes[at];
        if (byte >= '0' && byte <= '9') {
            if (param_count == 0) param_count = 1;
            if (param_count <= 2 && params[param_count - 1] < 1000)
                params[param_count - 1] = params[param_count - 1] * 10 + (byte - '0');
        } else if (byte == ';') {
            param_count = param_count == 0 ? 2 : param_count + 1;
        } else if (byte >= 0x20 && byte <= 0x3F) {
            private_form = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            break;
        } else {
            // A control byte or a non-ASCII byte inside the sequence: what
            // came before was not a key; the byte itself is decoded anew.
            return {(int)at, -1};
        }
        if (at + 1 >= longest_sequence) return {(int)(at + 1), -1};
    }
    if (at >= count) {
        if (!complete) return incomplete();
        // Only "ESC [" or "ESC O" arrived: Alt+[ or Alt+O (Esc, then the
        // character, for a child).
        if (count == 2) return reader == keys_for_child ? terminal_key{1, 0x011B} : terminal_key{2, alt_key(bytes[1])};
        return {(int)count, -1};
    }
    uint8_t final = bytes[at];
    terminal_key key = {(int)(at + 1), -1};
    if (private_form) {
        if (csi && bytes[2] == '<' && (final == 'M' || final == 'm')) key.code = sgr_mouse(bytes, at, reader);
        return key;
    }
    int modifier = param_count >= 2 ? params[1] : 1;
    if (final == '~') {
        if (csi) key.code = with_modifier(by_tilde_number(params[0]), modifier);
    } else if (!csi && param_count == 1) {
        // Old xterm's "ESC O 2 P": the modifier alone.
        key.code = with_modifier(by_final_byte(final), params[0]);
    } else {
        key.code = with_modifier(by_final_byte(final), modifier);
        if (key.code < 0 && !csi) key.code = keypad_key(final);
    }
    return key;
}

terminal_key decode_escape(const uint8_t* bytes, size_t count, bool complete, key_reader reader) {
    if (count == 1) return complete ? terminal_key{1, 0x011B} : incomplete();
    uint8_t next = bytes[1];
    if (next == '[' || next == 'O') return decode_sequence(bytes, count, complete, reader);
    if (reader == keys_for_child) return {1, 0x011B};
    // ESC as the Alt prefix (xterm's metaSendsEscape, tmux, the console).
    int alt = (next >= 0x20 && next < 0x7F) || next == 0x7F || next == 0x08 || next == 0x0D
                  ? alt_key(next)
                  : -2;
    if (alt == -2) return {1, 0x011B};  // Esc, then whatever follows on its own
    return {2, alt};
}

// A UTF-8 character typed at the terminal: its glyph, if code page 437
// has one, with scan code 0 as the PC gives for Alt+keypad entry.
terminal_key decode_utf8(const uint8_t* bytes, size_t count, bool complete, key_reader reader) {
    uint8_t lead = bytes[0];
    if (lead < 0xC2 || lead > 0xF4) return {1, -1};
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    uint32_t code_point = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((size_t)i >= count) return complete ? terminal_key{i, -1} : incomplete();
        if ((bytes[i] & 0xC0) != 0x80) return {i, -1};
        code_point = code_point << 6 | (bytes[i] & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < least[length] || (code_point >= 0xD800 && code_point < 0xE000) || code_point > 0x10FFFF)
        return {length, -1};
    if (reader == keys_for_child) return {length, (int)(typed_character | code_point)};
    int glyph = cp437_from_unicode(code_point);
    return {length, glyph >= 0x80 ? glyph : -1};
}

// A character of a single-byte set: one byte, one character.
terminal_key decode_single_byte(uint8_t byte, const locale_charset& charset, key_reader reader) {
    uint32_t code_point = locale_charset_code_point(charset, byte);
    if (code_point == 0xFFFD) return {1, -1};
    if (reader == keys_for_child) return {1, (int)(typed_character | code_point)};
    int glyph = cp437_from_unicode(code_point);
    return {1, glyph >= 0x80 ? glyph : -1};
}

}  // namespace

terminal_key decode_terminal_key(const uint8_t* bytes, size_t count, bool complete, key_reader reader,
                                 const locale_charset* charset) {
    if (count == 0) return incomplete();
    uint8_t first = bytes[0];
    if (first == 0x1B) return decode_escape(bytes, count, complete, reader);
    if (first < 0x20 || first == 0x7F) return {1, control_key(first)};
    if (first < 0x7F) return {1, printable_key(first)};
    if (charset && !charset->utf8) return decode_single_byte(first, *charset, reader);
    return decode_utf8(bytes, count, complete, reader);
}

mouse_event mouse_event_of(int code) {
    return {code & 0x7F, (code & mouse_released) != 0, code >> 8 & 0xFF, code >> 16 & 0xFF};
}

int pc_key_of(int code) {
    if (is_mouse_report(code)) return -1;
    if (code < typed_character) return code;
    int glyph = cp437_from_unicode((uint32_t)(code - typed_character));
    return glyph >= 0x80 ? glyph : -1;
}

int key_of_alt_scan(uint8_t scan) {
    if (scan == 0x39) return ' ';
    // The digit row's Alt codes are its scan codes moved up by 76h.
    uint8_t key_scan = scan >= 0x78 && scan <= 0x83 ? (uint8_t)(scan - 0x76) : scan;
    if (scan >= 0x02 && scan <= 0x0D) return -1;
    for (const layout_key& key : layout)
        if (key.scan == key_scan) return (unsigned char)key.plain;
    return -1;
}
