// Running outside programs inside the PC screen.
#include "host/host_exec.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include "host/dos_type.h"
#include "host/host_command.h"
#include "host/pc_terminal.h"
#include "host/pty_child.h"
#include "host/terminal_input.h"
#include "host/terminal_screen.h"
#include "platform/sim/sim_pc.h"

namespace {

// libvterm emulates an xterm; programs are told so.
const char child_terminal_type[] = "xterm";
const int screen_rows = 25, screen_columns = 80;
// After the program has ended, what it printed is read up to the end of
// its terminal; a program it left running in the background may hold the
// terminal open, so the reading stops after this long.
const long long drain_after_end_ms = 300;
// How long one wait for output or keys may last: the child's end is
// noticed within this.
const int wait_ms = 20;

int child_master = -1;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void send_to_child(const char* bytes, size_t count) {
    while (count > 0 && child_master >= 0) {
        ssize_t put = write(child_master, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        // A child that reads nothing: its terminal's buffer (4 KB) is full
        // and the rest of the typing is dropped, as a full keyboard
        // buffer drops keys.
        if (put <= 0) return;
        bytes += put;
        count -= (size_t)put;
    }
}

// Reads what the child printed; false at the end of its terminal.
bool take_output() {
    char buffer[4096];
    for (;;) {
        ssize_t got = read(child_master, buffer, sizeof buffer);
        if (got > 0) {
            pc_terminal_write(buffer, (size_t)got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // EIO: every holder of the other side has closed it
    }
}

int run_in_pc_screen(const std::vector<std::string>& argv) {
    pty_child child;
    if (!pty_child_start(argv, child_terminal_type, screen_rows, screen_columns, &child)) return -1;
    child_master = child.master;
    pc_terminal_start(send_to_child, terminal_screen_bell);
    bool open = true, ended = false;
    int status = -1;
    long long ended_at = 0;
    while (!ended || (open && now_ms() - ended_at < drain_after_end_ms)) {
        bool output_waiting = false;
        int events = terminal_input_poll_with(open ? child.master : -1, wait_ms, &output_waiting);
        terminal_screen_follow(events);
        if (output_waiting) open = take_output();
        int code;
        while ((code = terminal_input_next_key()) >= 0) pc_terminal_key((uint16_t)code);
        terminal_screen_draw();
        if (!ended && pty_child_ended(&child, &status)) {
            ended = true;
            ended_at = now_ms();
        }
    }
    if (open) take_output();
    pc_terminal_stop();
    child_master = -1;
    pty_child_close(&child);
    terminal_screen_draw();
    return status;
}

}  // namespace

int host_exec(const std::string&, const std::string& tail) {
    host_command command = host_command_of_tail(tail);
    if (command.kind == host_command_type) return sim_run(dos_type_main, {"TYPE", command.text});
    return run_in_pc_screen(host_command_argv(command));
}
