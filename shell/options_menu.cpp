// The options menu: its box and items, its key loop with its own clock, and
// the way back into the loop after an options command.
#include "console/console.h"
#include "shell/menu_layout.h"
#include "shell/menu_parts.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

namespace {

// The box fills its window but for the last column (print_double_box).
const int options_box_width = options_box.right - options_box.left;
const int options_box_lines = options_box.bottom - options_box.top + 1;

const menu_item options_menu_items[] = {
    {3, 2, colour_yellow, "C)onfigure -Build BIMODEM.CFG"},
    {3, 3, colour_light_green, "? for extended BIMODEM SETUP help"},
    {3, 5, colour_white, "O)ptions -BIMODEM syntax []"},
    {3, 11, colour_light_cyan, "H)elp Command Summary (4 pages)"},
    {15, 13, colour_light_red, "ESC-EXIT"},
};

enum options_command {
    command_configure, command_syntax, command_help, command_setup_help, command_back,
};

const menu_key options_keys[] = {
    {'c', 'C', command_configure, true},
    {'o', 'O', command_syntax, true},
    {'h', 'H', command_help, true},
    {'?', '?', command_setup_help, true},
    {0x1B, 0x1B, command_back, false},
};

void options_menu_loop() {
    // Each options command ends with restore_options_menu and returns here;
    // the loop then starts again at its first step.
    for (;;) {
        set_window(options_clock_rows);
        for (;;) {
            char clock_text[clock_text_size];
            const menu_key* key =
                take_menu_key(options_keys, sizeof options_keys / sizeof options_keys[0], clock_text);
            if (key) {
                if (key->saves_area) save_rect(options_area, shell.pick_work_area);
                switch ((options_command)key->command) {
                case command_configure: configure_bimodem(); break;
                case command_syntax: show_bimodem_syntax(); break;
                case command_help: help_pages(); break;
                case command_setup_help: setup_page(); break;
                case command_back: restore_main_menu(); return;
                }
                break;
            }
            // The options clock also sets its background: the help pages
            // come back with theirs in force.
            if (shell.clock_pass_count >= 18) set_text_background(shell_background);
            refresh_clock(clock_text, 18, 38);
        }
    }
}

}  // namespace

void draw_options_menu() {
    set_window(options_box);
    set_text_background(shell_background);
    set_text_color(options_frame_colour);
    clear_window();
    print_double_box(options_box_width, options_box_lines, "Options Menu");
    set_window(options_inside);
    clear_window();
    print_menu_items(options_menu_items, sizeof options_menu_items / sizeof options_menu_items[0]);
    options_menu_loop();
}

void restore_options_menu() {
    restore_rect(options_area, shell.pick_work_area);
}
