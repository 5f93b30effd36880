// The keys that wait in the BIOS buffer when the hot key is seen belong to
// the interrupted program, not to the pop-up: they are taken out of the
// buffer while the pop-up runs and put back, in their order, when it ends.
// Keys pressed after the hot key are the pop-up's: those it has not read
// when it ends go with it.
//
// The key ring is the words from 0040:0080 up to 0040:0082 (every BIOS of
// a 386 keeps those), the head at 0040:001A the next key, the tail at
// 0040:001C the next free word. While the pop-up runs the program's keys
// count as read and the ring is the pop-up's; at its end the ring's words,
// its head and its tail are those of that moment again.
//
// One implementation a platform: on DOS a few instructions of assembly
// (resident/typeahead.S), since it stays in the resident image; on the
// simulated PC the same steps in C++.
#pragma once
#include <stdint.h>

// The ring copied aside: the standard one, 15 keys and the free word.
enum { typeahead_ring_bytes = 32 };

extern "C" {
// At the hot key, in the keyboard interrupt before the BIOS has stored
// anything of it.
void typeahead_mark();
// At the start of the pop-up: the marked keys the program has not read yet
// come out of the buffer. False, with nothing taken, when keys of the
// program wait in a ring larger than the copy (a BIOS whose ring was moved
// and grown).
bool typeahead_take_aside();
// At its end: the program's keys back as they were. Nothing when nothing
// was taken.
void typeahead_put_back();
}
