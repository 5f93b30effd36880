// The marks of picked rows in the list view, and what Space does on a row
// whose name is picked already: the pick taken back.
#pragma once
#include <stdint.h>

// The view's owner starts its picks: those of that kind read from the path
// file, and each page drawn from now on marked.
void start_pick_marks(char kind);
// Called by show_page once rows 1 to line_rows hold the page's lines: the
// path file's picks (ORBLAX's too) are read on, and every row whose name a
// tag would pick, and which is picked, gets its mark. The sizes of picked
// downloads are read from their rows here.
void mark_picked_rows(int line_rows);
// The mark over the row's start: the name as saved (as wide as the entry
// shows it on the screen), then a check mark, both in the mark's colour.
void draw_pick_mark(int row, const char* name);

// When the name is picked, Space takes it back: every entry of the kind and
// name leaves BIMODEM.PTH, the row shows its own text again and the price
// of the picks left shows; a failure says why on the last row. False when
// the name is not picked (the owner picks it).
bool take_back_if_picked(const char* name);
// After a pick landed: the picks read on, its size (size_unknown for an
// upload, whose size is its file's), the mark on the cursor's row and the
// price.
void pick_landed(const char* name, uint32_t size);
