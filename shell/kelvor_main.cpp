// KELVOR's entry: the command line, the usage screen, and the start of the
// main menu or of a picking dialogue.
#include "console/console.h"
#include "picking/pick.h"
#include "picking/pick_price.h"
#include "picking_files/path_rewrite.h"
#include "platform/pc.h"
#include "shell/menu_layout.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

namespace {

const char* const usage_detail_lines[] = {
    "          {port} ===>> [1], [2]\r\n",
    "          {baud} ===>> [1200], [2400], [9600], [0] = 19200\r\n",
    "          KELVOR {g /} (calls G)et-Pick directly) \r\n",
    "          KELVOR {p /} (calls P)ut-Pick directly) \r\n",
};

[[noreturn]] void show_usage() {
    set_window(whole_screen);
    // The background stays the one found at start-up.
    set_text_color(usage_heading_colour);
    clear_window();
    goto_xy(3, 3);
    put_string("  Usage: ===>> KELVOR {port} {baud}\r\n");
    set_text_color(plain_text_colour);
    for (const char* line : usage_detail_lines) put_string(line);
    dos_exit(0);
}

struct digit_value {
    char digit;
    uint16_t value;
};

const digit_value port_digits[] = {{'1', 1}, {'2', 2}};
const digit_value speed_digits[] = {{'1', 1200}, {'2', 2400}, {'9', 9600}, {'0', 19200}};

template <int n>
uint16_t value_of(const digit_value (&table)[n], char c) {
    for (const digit_value& d : table)
        if (d.digit == c) return d.value;
    return 0;
}

}  // namespace

int kelvor_main(int argc, char** argv) {
    reset_shell_state();
    console_start();
    dos_remove_stale_swap_files();
    // A take-back that a power cut stopped is put right before anything
    // reads BIMODEM.PTH.
    recover_path_file();
    if (argc < 3) show_usage();

    // Only the first character of each argument counts.
    char port_char = argv[1][0];
    char speed_char = argv[2][0];
    shell.port_number = (int16_t)value_of(port_digits, port_char);
    shell.line_speed = value_of(speed_digits, speed_char);
    price_picks_at(shell.line_speed);

    // The direct modes end in the main menu like their menu commands, but
    // with the menu drawn: no menu area was ever saved to put back, and a
    // black screen with only a clock would look broken.
    if (port_char == 'g')
        get_pick(shell.pick_work_area);
    else if (port_char == 'p')
        put_pick(shell.pick_work_area);
    draw_main_menu();
    return 0;
}
