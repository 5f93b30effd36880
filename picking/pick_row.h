// What a row of the list view says about its file, read from its cells
// (a character byte and an attribute byte each) as the row is drawn, the
// listing's codes already gone.
#pragma once
#include <stdint.h>

enum { row_cells = 80 };
// A size the price cannot hold (the picks' sum stays below 4 GB) is one
// of unknown size.
enum : uint32_t { size_unknown = 0xFFFFFFFFu };

// The name a tag of the row gives: the characters of its first `columns`
// cells as KELVOR's filter takes them (lower case made upper case, blanks
// before the name and every byte outside 21h-7Eh dropped, the name ended
// by the first blank after it), at most max characters, into name (max + 1
// bytes). Returns its length.
int row_pick_name(const uint8_t* cells, int columns, int max, char* name);

// The file's size as the row gives it: the first number after the name
// that is not a date (two separators among / - .) or a time (with a :),
// with thousands separators (1,234,567), a K (x 1,024) or M (x 1,048,576)
// after it, with or without a decimal point (123k, 1.2M, 12KB), or the
// word "bytes" after it. The bytes of a fraction are cut to whole bytes.
// size_unknown when the row gives none, or one of 4 GB or more.
uint32_t row_file_size(const uint8_t* cells);
