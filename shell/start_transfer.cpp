// S in the main menu: wake BIMODEM at the remote end over our own serial
// driver, give the port back, run BIMODEM here on the path file, then put
// the menu back and sound the alarm until a key or 25 sweeps.
#include "console/console.h"
#include "platform/pc.h"
#include "platform/speaker_tone.h"
#include "platform/text_file.h"
#include "serial/com.h"
#include "shell/menu_layout.h"
#include "shell/outside_programs.h"
#include "shell/port_failure_cause.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

namespace {

// The line in the line control register's terms: 8N1.
enum {
    no_parity = 0,
    one_stop_bit = 0,
    rx_ring_bytes = 1024,
    tx_ring_bytes = 64,
};

enum {
    alarm_low_hz = 60,
    alarm_last_step = 130,  // 131 tones, 60 to 190 Hz
    alarm_sweeps = 25,
    alarm_tone_ms = 10,
};

// 79 characters at most: row 25 of the full screen must not scroll.
const char banner[] = "KELVOR v 1.3 - starting BIMODEM on the path file...";

// "bimodem /R /", the byte 0x10, " kelvor.log".
const char transfer_command[] = "bimodem /R /\x10 kelvor.log";

int open_port() {
    return com_open(shell.port_number, shell.line_speed, no_parity, uart_lcr_word_8, one_stop_bit,
                    rx_ring_bytes, tx_ring_bytes);
}

// Why the line beyond the port could not be called, when that was the
// failure (never on DOS, where the line is the modem's).
const char* line_cause;

// The port, and the line beyond it called (held open from then on).
int open_port_and_line() {
    line_cause = nullptr;
    if (open_port() < 0) return -1;
    line_cause = serial_line_call(shell.port_number);
    if (!line_cause) return 0;
    com_close(shell.port_number);
    return -1;
}

// A line that has gone since it was called is told, and no transfer
// starts over it: the next S calls again.
bool line_lost_told() {
    const char* why = serial_line_lost(shell.port_number);
    if (!why) return false;
    tell_and_wait(why);
    return true;
}

[[noreturn]] void port_failure() {
    put_string("Error opening port on first attempt\r\n");
    file_flush_all();
    bool second_opened = open_port_and_line() >= 0;
    if (!second_opened) set_text_color(port_error_colour);
    print_text("Kelvor detects memory error -Restarting will correct this.\r\n");
    // Under the clock window, which would scroll: the cause, and the
    // command line that names a port and a speed.
    if (!second_opened) {
        set_window(whole_screen);
        goto_xy(1, 20);
        put_string(line_cause ? line_cause : port_failure_cause());
        goto_xy(1, 21);
        put_string(command_line_form);
    }
    // Taken whole: DOS would hand an arrow's scan code to the prompt that
    // comes after KELVOR.
    take_any_key();
    // No interrupt vector may be left pointing into an ended program.
    if (second_opened) com_close(shell.port_number);
    dos_exit(0);
}

void wake_remote() {
    com_flush_rx(shell.port_number);
    delay_ms(10);
    com_set_mcr(shell.port_number, uart_mcr_dtr);
    delay_ms(100);
    com_put(shell.port_number, 'B');
    delay_ms(100);
    com_put(shell.port_number, '\r');
    // The driver's close does not wait for the ring to drain.
    delay_ms(3000);
    com_close(shell.port_number);
}

bool run_bimodem() {
    set_window(whole_screen);
    clear_window();
    goto_xy(1, 25);
    set_text_color(transfer_banner_colour);
    print_text(banner);
    return run_outside(transfer_command);
}

void put_menu_back() {
    set_window(whole_screen);
    clear_window();
    set_window(options_box);
    set_text_background(shell_background);
    set_text_color(blanked_colour);
    restore_rect(menu_area, shell.menu_area_buffer);
    set_window(menu_inside);
}

// A waiting key ends it and stays in the buffer for the menu loop.
void sound_alarm() {
    int hz = alarm_low_hz, step = 0, sweep = 0;
    for (;;) {
        tone_on(hz);
        delay_ms(alarm_tone_ms);
        tone_off();
        ++hz;
        ++step;
        if (step > alarm_last_step) {
            step = 0;
            hz = alarm_low_hz;
            ++sweep;
        }
        if (sweep >= alarm_sweeps) return;
        if (key_ready()) return;
    }
}

}  // namespace

void start_transfer() {
    // Without BIMODEM here the board's BIMODEM would wait for nothing: the
    // port stays closed and the board is sent nothing.
    if (!program_found("BIMODEM")) return;
    if (line_lost_told()) return;
    if (open_port_and_line() < 0) port_failure();
    wake_remote();
    // The line dropped while the board was woken: no transfer, no alarm.
    if (line_lost_told()) return;
    bool ran = run_bimodem();
    put_menu_back();
    // The alarm tells that BIMODEM has ended: only when it ran.
    if (ran) sound_alarm();
    // Returning restarts the main menu loop at its first step.
}
