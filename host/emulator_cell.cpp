// Emulator cells to PC cells.
#include "host/emulator_cell.h"

#include "host/cp437.h"

namespace {

// ANSI colour n (SGR 30+n, 90+n for the bright ones) as a PC colour.
const uint8_t pc_of_ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

struct rgb {
    int red, green, blue;
};

// The sixteen colours as xterm shows them by default, in ANSI order: a
// program that asks for a 256-colour or RGB colour chose it against these.
const rgb xterm_palette[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
    {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

uint8_t nearest_pc_colour(rgb colour) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = colour.red - xterm_palette[i].red, dg = colour.green - xterm_palette[i].green,
             db = colour.blue - xterm_palette[i].blue;
        long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return pc_of_ansi[best];
}

// xterm's 256 colours from 16 up: a 6 x 6 x 6 cube, then 24 greys.
rgb xterm_colour(uint8_t index) {
    if (index >= 232) {
        int level = 8 + 10 * (index - 232);
        return {level, level, level};
    }
    static const int cube[6] = {0, 95, 135, 175, 215, 255};
    int n = index - 16;
    return {cube[n / 36], cube[n / 6 % 6], cube[n % 6]};
}

struct ascii_stand_in {
    uint32_t code_point;
    char ch;
};

// What GNU programs print in a UTF-8 locale and code page 437 has not.
const ascii_stand_in stand_ins[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201C, '"'}, {0x201D, '"'},
    {0x201E, '"'},  {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'}, {0x2013, '-'},
    {0x2014, '-'},  {0x2026, '.'},  {0x2039, '<'},  {0x203A, '>'},
};

}  // namespace

uint8_t cp437_glyph_for(uint32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return (uint8_t)code_point;
    for (int ch = 1; ch < 0xFF; ++ch)
        if (ch != 0x20 && cp437_to_unicode((uint8_t)ch) == code_point) return (uint8_t)ch;
    if (code_point == 0xA0) return 0xFF;
    for (const ascii_stand_in& stand_in : stand_ins)
        if (stand_in.code_point == code_point) return (uint8_t)stand_in.ch;
    return '?';
}

uint8_t pc_colour_of(const VTermColor& colour, uint8_t default_colour) {
    if (colour.type & VTERM_COLOR_DEFAULT_MASK) return default_colour;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        uint8_t index = colour.indexed.idx;
        return index < 16 ? pc_of_ansi[index] : nearest_pc_colour(xterm_colour(index));
    }
    return nearest_pc_colour({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

pc_cell pc_cell_of(const VTermScreenCell& cell) {
    uint32_t code_point = cell.chars[0];
    // 0: never written; (uint32_t)-1: the right half of a wide character.
    uint8_t ch = code_point == 0 || code_point == (uint32_t)-1 ? ' ' : cp437_glyph_for(code_point);
    if (cell.width > 1) ch = '?';  // a wide character does not fit a PC cell
    uint8_t foreground = pc_colour_of(cell.fg, 7);
    uint8_t background = pc_colour_of(cell.bg, 0);
    if (cell.attrs.bold) foreground |= 8;
    if (cell.attrs.reverse) {
        uint8_t swap = foreground;
        foreground = background;
        background = swap;
    }
    return {ch, (uint8_t)((background & 7) << 4 | foreground)};
}
