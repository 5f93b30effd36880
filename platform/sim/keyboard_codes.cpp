// The US keyboard layout behind key codes and the BIOS keyboard interrupt.
#include "platform/sim/keyboard_codes.h"

namespace sim {

namespace {

// Scan code with the characters it gives without and with Shift; Esc, Backspace, Tab, Enter and
// space give the same one either way.
struct layout_key {
    uint8_t scan;
    char plain, shifted;
};

const layout_key layout[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'},   {0x05, '4', '$'},  {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'},  {0x09, '8', '*'},   {0x0A, '9', '('},  {0x0B, '0', ')'},
    {0x0C, '-', '_'},  {0x0D, '=', '+'},  {0x10, 'q', 'Q'},   {0x11, 'w', 'W'},  {0x12, 'e', 'E'},
    {0x13, 'r', 'R'},  {0x14, 't', 'T'},  {0x15, 'y', 'Y'},   {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'},  {0x1A, '[', '{'},   {0x1B, ']', '}'},  {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'},  {0x20, 'd', 'D'},  {0x21, 'f', 'F'},   {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'},  {0x26, 'l', 'L'},   {0x27, ';', ':'},  {0x28, '\'', '"'},
    {0x29, '`', '~'},  {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},   {0x2D, 'x', 'X'},  {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'},   {0x32, 'm', 'M'},  {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},   {0x01, 27, 27},    {0x0E, 8, 8},
    {0x0F, 9, 9},      {0x1C, 13, 13},
};

enum { right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08 };

}  // namespace

// Enter gives 0x1C0D for both '\r' and '\n'.
uint16_t key_code_of_ascii(uint8_t ch) {
    if (ch == '\n') ch = '\r';
    for (const layout_key& k : layout)
        if ((uint8_t)k.plain == ch || (uint8_t)k.shifted == ch) return (uint16_t)(k.scan << 8 | ch);
    // Ctrl letters come after the layout search, so 8, 9 and 13 are already taken as Backspace,
    // Tab and Enter. Ctrl-C is 3: 'a' + 3 - 1 is 'c', scan 0x2E, which gives 0x2E03.
    if (ch >= 1 && ch <= 26)
        for (const layout_key& k : layout)
            if (k.plain == 'a' + ch - 1) return (uint16_t)(k.scan << 8 | ch);
    return ch;
}

uint16_t key_code_of_scan(uint8_t scan, uint8_t flags) {
    if (scan & 0x80) return 0;
    // Shift, Ctrl, Alt and the lock keys. 0x45 and 0x46 need this early return, since they lie
    // inside the range at the end and would otherwise give a code.
    if (scan == 0x2A || scan == 0x36 || scan == 0x1D || scan == 0x38 || scan == 0x3A ||
        scan == 0x45 || scan == 0x46)
        return 0;
    for (const layout_key& k : layout) {
        if (k.scan != scan) continue;
        // Alt wins over Ctrl, and Ctrl over Shift. Alt-A gives 0x1E00: the scan code alone, with
        // character 0.
        if (flags & alt) return (uint16_t)(scan << 8);
        if (flags & ctrl) {
            // Ctrl-A to Ctrl-Z become 1 to 26, so Ctrl-C is 0x2E03, the same code
            // key_code_of_ascii gives for 3.
            if (k.plain >= 'a' && k.plain <= 'z') return (uint16_t)(scan << 8 | (k.plain - 'a' + 1));
            if (scan == 0x1C) return 0x1C0A;
            return (uint16_t)(scan << 8);
        }
        char c = (flags & (left_shift | right_shift)) ? k.shifted : k.plain;
        return (uint16_t)(scan << 8 | (uint8_t)c);
    }
    // Function keys, arrows, Home/End, PgUp/PgDn, Insert, Delete: no character.
    if (flags & alt && scan >= 0x3B && scan <= 0x44) return (uint16_t)((scan + 0x2D) << 8);
    // F1 (0x3B) becomes 0x5E00 with Ctrl, 0x6800 with Alt and 0x5400 with Shift. These tests must
    // come before the plain range below, which also covers F1 to F10.
    if (flags & ctrl && scan >= 0x3B && scan <= 0x44) return (uint16_t)((scan + 0x23) << 8);
    if (flags & (left_shift | right_shift) && scan >= 0x3B && scan <= 0x44)
        return (uint16_t)((scan + 0x19) << 8);
    if (scan >= 0x3B && scan <= 0x53) return (uint16_t)(scan << 8);
    return 0;
}

}  // namespace sim
