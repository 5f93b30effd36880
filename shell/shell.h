// KELVOR's menu shell: the state its files share, and the ways back into
// the menu loops.
#pragma once
#include <stdint.h>

#include "picking/listing_reader.h"
#include "shell/menu_layout.h"

struct shell_state {
    int16_t port_number;      // 1 or 2; 0 when the command line named none
    uint16_t line_speed;      // 1200, 2400, 9600, 19200; 0 when none
    // What lies under the menu area, two bytes a cell.
    uint8_t menu_area_buffer[rect_cells(menu_area) * 2];
    // Handed to Get-Pick and Put-Pick for their list view; between picks it
    // keeps what lies under the options area (the view is reached from the
    // main menu only, never while the options menu is open).
    uint8_t pick_work_area[view_work_area_bytes];
    int16_t clock_pass_count; // menu loop passes since the clock was drawn
};
extern shell_state shell;
// Puts the state back as at start-up, and the serial driver with it.
void reset_shell_state();

enum { options_area_bytes = rect_cells(options_area) * 2 };
static_assert(options_area_bytes <= (int)view_work_area_bytes, "the options area fits the picks' work area");

int kelvor_main(int argc, char** argv);

// The menu loops never return into a command. A command ends by calling
// one of the restore routines and returning; the loop that started it then
// begins again at its first step. The picking dialogues know nothing of
// the menus: they return, and the main menu puts itself back.
void draw_main_menu();
void main_menu_loop();           // returns only by ending the program
void restore_main_menu();        // blanks the options box, puts the menu area back
void draw_options_menu();        // runs the options loop until its ESC
void restore_options_menu();
void any_key_prompt();
void start_transfer();
void help_pages();
void setup_page();
