// The picks of the list view's kind (downloads in Get-Pick, uploads in
// Put-Pick) as BIMODEM.PTH holds them, whoever made them: this view, an
// earlier session, ORBLAX. The file is the only list of them: every page
// reads it, so no pick is ever left unmarked. What the view keeps is what
// the file cannot say: which picks' sizes are known (the first
// remembered_picks of them) and those sizes' sum.
#pragma once
#include <stdint.h>

#include "picking/pick_row.h"  // size_unknown

enum { remembered_picks = 250 };

// Forgets every pick's size: a view of that kind starts.
void picks_start(char kind);
char picks_kind();

// Calls visit (when not null) for every entry of the kind in the file, in
// order, with its index among them, and counts them; an upload's size is
// learnt from its file on the way.
void picks_scan(void (*visit)(int index, const uint8_t* entry));
// The size of the pick with that index, unless it is known already or
// beyond the remembered ones.
void picks_set_size(int index, uint32_t size);
// The file read again (ORBLAX may have picked meanwhile), and the size of
// its last pick, the one just appended.
void picks_add_last(uint32_t size);

// A take-back of the name: picks_take_back_begin notes, before the file
// changes, which picks are the name's (false when the file holds none:
// the name is not picked); picks_take_back_end, after it,
// forgets them when they left (with their size, each one's: a download's
// as its row gives it now, an upload's its file's).
bool picks_take_back_begin(const char* name);
void picks_take_back_end(int removed, uint32_t size);

struct pick_totals {
    int32_t count;     // picks in the file
    int32_t unknown;   // of those, how many of unknown size
    uint32_t bytes;    // the sizes of the others
};
pick_totals picks_totals();
