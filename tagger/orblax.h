// ORBLAX, the resident tagger: its state in the resident image and the
// routines of its entry, pop-up and tagging.
#pragma once
#include <stdint.h>

#include "console/console.h"
#include "platform/text_file.h"

// ---- Resident image --------------------------------------------------------
enum : uint16_t {
    orblax_heap_bytes = 16384,
    orblax_stack_bytes = 4096,
};
enum : uint8_t {
    hot_key_scan = 0x30,   // the B key
    hot_key_shift = 0x0A,  // Left Shift + Alt
};
enum : uint16_t {
    tsr_options = 0x1170,
    tsr_id = 0,
};

// Paragraphs from the program segment prefix up to: 1 the end of static
// data, 2 the end of the heap, 3 the end of the stack.
uint16_t resident_paragraphs(uint16_t selector);

// The program's entry routine (on DOS called by program_main).
int orblax_main(int argc, char** argv);

// The four hooks handed to the residency services at installation.
void tsr_popup();
uint16_t tsr_background_check();   // always 0: no background work
void tsr_background_run();
void tsr_cleanup(uint16_t removing);

// Vectors 00h, 04h, 05h and 06h as the program found them at its start.
void save_startup_vectors();

// ---- Pop-up state ------------------------------------------------------------
enum { help_bar_length = 79 };

// The help bar takes row 25; the rows above are the tag list's.
constexpr screen_rect help_row = {1, 25, 80, 25};
constexpr screen_rect list_rows = {1, 1, 80, 24};

extern int16_t tag_row;
extern uint16_t popup_key;
extern uint8_t screen_save[rect_cells(whole_screen) * 2];
extern uint8_t help_row_save[rect_cells(help_row) * 2];
extern uint8_t tag_cells[26];
extern int tag_stream;               // the tag file's handle, -1 when closed
extern uint16_t display_mode;
extern uint16_t active_page;
extern uint16_t saved_cursor_position;
extern uint16_t saved_cursor_shape;
extern const char help_bar[help_bar_length + 1];

// Every piece of static state back to its value at loading.
void orblax_reset_state();

void read_video_state();
void save_cursor();
void restore_cursor();
void prepare_video();

// ---- Tagging -----------------------------------------------------------------
void tag_to_path_file();
