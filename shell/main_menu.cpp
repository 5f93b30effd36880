// The main menu: its box and items, the key loop with its clock, and the way
// back into the loop after a command.
#include "console/console.h"
#include "picking/pick.h"
#include "shell/menu_layout.h"
#include "shell/menu_parts.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

namespace {

// The box fills the menu area but for its last column (print_double_box).
const int menu_box_width = menu_area.right - menu_area.left;
const int menu_box_lines = menu_area.bottom - menu_area.top + 1;

const menu_item main_menu_items[] = {
    {3, 2, colour_yellow, "P)ut-Pick (upload list)"},
    {3, 3, colour_yellow, "G)et-Pick (Tag from filelist)"},
    {3, 5, colour_white, "E)dit BIMODEM.PTH file"},
    {3, 6, colour_white, "D)elete -BIMODEM.PTH contents"},
    {3, 8, colour_light_cyan, "T)ag \"LEFTSHIFT-ALT-B\""},
    {3, 9, colour_light_cyan, "S)tart Bimodem"},
    {3, 11, colour_light_magenta, "J)ump to DOS"},
    {3, 12, colour_light_blue, "O)ptions Menu"},
    {17, 14, colour_light_red, "ESC-EXIT"},
};

enum main_command {
    command_options, command_edit, command_delete, command_tag, command_view,
    command_put_pick, command_get_pick, command_jump, command_start, command_exit,
};

// V works although the menu does not list it.
const menu_key main_keys[] = {
    {'o', 'O', command_options, true},
    {'e', 'E', command_edit, true},
    {'d', 'D', command_delete, false},
    {'t', 'T', command_tag, true},
    {'v', 'V', command_view, true},
    {'p', 'P', command_put_pick, true},
    {'g', 'G', command_get_pick, true},
    {'j', 'J', command_jump, true},
    {'s', 'S', command_start, true},
    {0x1B, 0x1B, command_exit, false},
};

// Runs one command. True when the command has come back through a restore
// and the loop must start again at its first step; false when the pass
// goes on (D).
bool run_main_command(const menu_key& key) {
    if (key.saves_area) save_rect(menu_area, shell.menu_area_buffer);
    switch ((main_command)key.command) {
    case command_options: draw_options_menu(); return true;
    case command_edit: edit_path_file(); return true;
    case command_delete: empty_path_file(); return false;
    case command_tag: load_tagger(); return true;
    case command_view: show_path_file(); return true;
    case command_put_pick:
        put_pick(shell.pick_work_area);
        restore_main_menu();
        return true;
    case command_get_pick:
        get_pick(shell.pick_work_area);
        restore_main_menu();
        return true;
    case command_jump: dos_shell(); return true;
    case command_start: start_transfer(); return true;
    case command_exit: leave_program();
    }
    return true;
}

}  // namespace

void draw_main_menu() {
    set_text_background(shell_background);
    set_text_color(menu_frame_colour);
    clear_window();
    set_window(menu_area);
    clear_window();
    print_double_box(menu_box_width, menu_box_lines, "Kelvor v 1.3");
    set_window(menu_inside);
    set_text_background(shell_background);
    clear_window();
    print_menu_items(main_menu_items, sizeof main_menu_items / sizeof main_menu_items[0]);
    main_menu_loop();
}

void main_menu_loop() {
    // A command comes back here by returning, never by calling the loop
    // again, so any number of commands leaves the stack as it was.
    for (;;) {
        set_window(menu_clock_rows);
        for (;;) {
            char clock_text[clock_text_size];
            const menu_key* key =
                take_menu_key(main_keys, sizeof main_keys / sizeof main_keys[0], clock_text);
            if (key && run_main_command(*key)) break;
            refresh_clock(clock_text, 15, 35);
        }
    }
}

void restore_main_menu() {
    set_window(options_box);
    set_text_background(shell_background);
    set_text_color(blanked_colour);
    clear_window();
    restore_rect(menu_area, shell.menu_area_buffer);
    set_window(menu_inside);
}
