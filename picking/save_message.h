// What the user reads on row 25 when a change to a file did not land: the
// thing that was not saved and why, in a colour of its own.
#pragma once
#include "console/console.h"
#include "picking_files/path_append.h"

enum { not_saved_colour = failure_attr };

// What was not saved, as the message names it.
extern const char pick_subject[];
extern const char file_list_subject[];
extern const char empty_path_file_subject[];

// Draws "<subject> not saved: <cause>" over the 79 columns of row 25 of
// the full screen. The current window becomes the full screen; the colours
// in force are kept.
void draw_not_saved(const char* subject, save_outcome why);
// Any other message of the help bar's row (the same colour and place),
// taken down like a not-saved one at the next key.
void draw_row_message(const char* text);
// "<name> is a device, not a file" (NUL, PRN, CON open like files).
void draw_device_message(const char* name);
// "<head><cause>" the same way ("Pick not taken back: ", say).
void draw_failure(const char* head, save_outcome why);
// Any text over the 79 columns of row 25 in that attribute, until the
// next key like a not-saved message (not_saved_showing).
void show_on_last_row(const char* text, int attr);
// True from draw_not_saved, draw_row_message or show_on_last_row until
// take_down_not_saved.
bool not_saved_showing();
void take_down_not_saved();
