// A cell of the terminal emulator (libvterm) that outside programs print
// into, as a cell of the PC's text screen: the character in code page 437,
// the colours as a text attribute byte.
//
// Colours: the emulator's default foreground and background are light
// grey on black (07h), what COMMAND's own output looks like. The eight
// ANSI colours and their bright forms become the sixteen PC colours
// (ANSI counts red 1, blue 4; the PC blue 1, red 4); the 256-colour and
// direct RGB forms take the nearest of the sixteen as xterm shows them. Bold is the intensity
// bit, reverse swaps the two colours, and the background keeps colours
// 0-7 (bit 7 would blink).
#pragma once
#include <stdint.h>

#include <vterm.h>

struct pc_cell {
    uint8_t ch;
    uint8_t attribute;
};

pc_cell pc_cell_of(const VTermScreenCell& cell);

// The PC colour 0-15 that an emulator colour stands for; default_colour
// is what the emulator's default (no SGR colour given) becomes.
uint8_t pc_colour_of(const VTermColor& colour, uint8_t default_colour);

// The glyph of code page 437 that shows a Unicode code point, looked up
// over the whole table (the pictures of 01h-1Fh included); punctuation
// that code page 437 lacks comes as its plain ASCII form (typographic
// quotes, dashes), anything else as '?'.
uint8_t cp437_glyph_for(uint32_t code_point);
