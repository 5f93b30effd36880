// The picks of the list view's kind (downloads in Get-Pick, uploads in
// Put-Pick) as BIMODEM.PTH holds them, whoever made them: this view,
// an earlier session, ORBLAX. The file is the truth; what is remembered is
// a 16-bit hash and the size of each of the first remembered_picks, so a
// mark drawn from a hash is first confirmed against the file.
#pragma once
#include <stdint.h>

enum { remembered_picks = 250 };
// A size the price cannot hold (the picks' sum stays below 4 GB) is one
// of unknown size.
enum : uint32_t { size_unknown = 0xFFFFFFFFu };

// Forgets every pick and reads the file's picks of that kind.
void picks_start(char kind);
char picks_kind();
// Reads what changed since the file was read last (by its length and
// time): picks added at its end (ORBLAX's) are read on, anything else
// makes the file read again from its start.
void picks_refresh();

// The hash of a name as the entry's name field holds it (cut and padded to
// the field's width).
uint16_t pick_hash(const char* name);
uint16_t entry_hash(const uint8_t* entry);
// Whether some remembered pick has that hash.
bool picks_hash_known(uint16_t hash);

// Calls visit for every entry of the kind in the file, in order, with its
// index among them. False when the file could not be read to its end.
bool picks_scan(void (*visit)(int index, const uint8_t* entry));
// The size of the pick with that index, when it is remembered and its
// size not yet known.
void picks_set_size(int index, uint32_t size);
// The last pick of the file (the one just appended) and its size.
void picks_set_last_size(uint32_t size);

// After a take-back of the name: the picks that left are forgotten, their
// size (each one's, as its row or file gives it now) given back, and those
// beyond the remembered ones come in. Call before the file changes
// (picks_take_back_begin, which notes which ones the name's are) and after
// it (picks_take_back_end, with whether the file changed).
void picks_take_back_begin(const char* name);
void picks_take_back_end(bool taken_back, uint32_t size);

struct pick_totals {
    int32_t count;     // picks in the file
    int32_t unknown;   // of those, how many of unknown size
    uint32_t bytes;    // the sizes of the others
};
pick_totals picks_totals();
