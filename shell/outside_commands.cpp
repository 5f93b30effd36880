// The commands that run another program through the command interpreter,
// the empty-path-file command, the any-key prompt and the program's end.
// A program that is not where the command interpreter would find it is
// not run, and one that DOS cannot start is reported (outside_programs.h);
// either way the menu comes back as after the program.
#include "console/console.h"
#include "picking/save_message.h"
#include "picking_files/path_append.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"
#include "shell/menu_layout.h"
#include "shell/menu_parts.h"
#include "shell/outside_programs.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

void any_key_prompt() {
    set_window(whole_screen);
    goto_xy(30, 25);
    set_text_color(any_key_colour);
    put_string(" Any key to continue");
    take_any_key();
}

void empty_path_file() {
    save_outcome emptied = empty_whole_path_file();
    if (emptied == saved) return;
    // Row 25 comes back as it was once the message has been read.
    uint8_t row[rect_cells(message_row) * 2];
    save_rect(message_row, row);
    draw_not_saved(empty_path_file_subject, emptied);
    // The key that takes the message down is the menu's next key: it is
    // left for the menu, which then does what it always does.
    while (!key_ready()) {
    }
    restore_rect(message_row, row);
    take_down_not_saved();
    set_window(menu_clock_rows);
}

void load_tagger() {
    // The current window is still the main clock window. Swapped out like
    // every other program: ORBLAX then stays resident just above the swap
    // stub, where the image would come back, and KELVOR comes back in the
    // free memory above ORBLAX, so that later children get all but what
    // ORBLAX holds.
    if (program_found("ORBLAX") && run_outside("orblax")) clear_window();
    restore_main_menu();
}

void edit_path_file() {
    if (program_found("BIPATH")) run_outside("bipath bimodem.pth");
    restore_main_menu();
}

void show_path_file() {
    set_window(whole_screen);
    clear_window();
    goto_xy(1, 1);
    // TYPE is the command interpreter's own.
    if (run_outside("type bimodem.pth")) any_key_prompt();
    clear_window();
    restore_main_menu();
}

void dos_shell() {
    set_window(whole_screen);
    clear_window();
    run_outside("command");
    // The screen takes the colour the shell left under the cursor.
    clear_full_screen();
    restore_main_menu();
}

void configure_bimodem() {
    if (program_found("BIMODEM")) run_outside("bimodem /i");
    restore_options_menu();
}

void show_bimodem_syntax() {
    set_window(whole_screen);
    clear_window();
    if (program_found("BIMODEM") && run_outside("bimodem /?")) any_key_prompt();
    clear_window();
    restore_options_menu();
}

void leave_program() {
    set_window(whole_screen);
    set_text_background(shell_background);
    set_text_color(plain_text_colour);
    clear_window();
    // Stays on after the program has ended.
    set_break_check(1);
    dos_exit(0);
}
