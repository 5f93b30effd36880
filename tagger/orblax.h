// ORBLAX, the resident tagger: its state in the resident image and the
// routines of its entry, pop-up and tagging.
#pragma once
#include <stdint.h>

#include "console/console.h"
#include "platform/resident.h"
#include "platform/text_file.h"

// ---- Resident image --------------------------------------------------------
// The heap holds, while the pop-up runs, the save of a screen of more than
// 25 rows (8000 bytes for 50) and the files of a tag (each a 512-byte
// buffer and its handle, about 550 bytes; three at once at most), with room
// to spare; it is no larger, so that the resident image stays at the size
// it had before taller screens were handled.
enum : uint16_t {
    orblax_heap_bytes = 13568,
    orblax_stack_bytes = 4096,
};
enum : uint8_t {
    hot_key_scan = 0x30,   // the B key
    hot_key_shift = 0x0A,  // Left Shift + Alt
};
// What ORBLAX relies on is the pop-up on the hot key over text screens only;
// the others, as it was always installed, ask for nothing it uses.
enum : uint16_t {
    tsr_options = tsr_popup_on_hot_key | tsr_background_on_idle | tsr_user_timer_hook |
                  tsr_multiplex_function | tsr_text_screens_only,
    tsr_id = 0,
};
static_assert(tsr_options == 0x1170, "the option word ORBLAX has always been installed with");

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

// ---- The screen shown ------------------------------------------------------
// What the user sees, placed on whole rows of the text buffer.
struct shown_screen {
    int rows;            // 2 to 50, of 80 columns
    uint16_t start;      // byte offset of the first shown cell in video memory
    uint8_t page;        // the active display page
    uint8_t row_shift;   // the page's BIOS cursor row that is shown as row 1
};
// False when what the display shows cannot be placed on whole rows of the
// text buffer: a start inside a row or before the page, cells beyond the
// buffer, more than 50 rows or other than 80 columns.
bool find_shown_screen(shown_screen* shown);

// ---- Pop-up state ------------------------------------------------------------
enum { help_bar_length = 79 };

// ORBLAX's state, all of it in the resident image.
struct orblax_state {
    int16_t tag_row;
    // The whole screen as the pop-up found it: up to 25 rows in the
    // resident image, a taller one in a block of the heap while the pop-up
    // runs.
    uint8_t screen_save_25_rows[80 * 25 * 2];
    uint8_t* screen_save;
    uint8_t help_row_save[80 * 2];   // the last row before the help bar covered it
    uint8_t tag_cells[26];
    int tag_stream;                  // the tag file's handle, -1 when closed
    uint16_t display_mode;
    uint16_t active_page;
    int screen_row_count;            // the rows of the screen shown
    uint16_t saved_cursor_position;
    uint16_t saved_cursor_shape;
};
extern orblax_state orblax;
extern const char help_bar[help_bar_length + 1];

// The state back to its value at loading.
void orblax_reset_state();

void read_video_state();
void save_cursor();
void restore_cursor();
void prepare_video();

// ---- Tagging -----------------------------------------------------------------
void tag_to_path_file();
