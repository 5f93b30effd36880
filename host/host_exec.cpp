// Running outside programs inside the PC screen.
#include "host/host_exec.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "host/dos_type.h"
#include "host/host_command.h"
#include "host/key_decoder.h"
#include "host/locale_charset.h"
#include "host/pc_terminal.h"
#include "host/pty_child.h"
#include "host/terminal_input.h"
#include "host/terminal_screen.h"
#include "host/terminal_signals.h"
#include "platform/sim/sim_pc.h"

namespace {

// libvterm emulates an xterm; programs are told so.
const char child_terminal_type[] = "xterm";
const int screen_rows = 25, screen_columns = 80;
// Written to the child's terminal after it has ended: when it comes back
// out, everything the child printed has been read. An APC string, which
// no program here prints and the emulator would ignore.
const char end_marker[] = "\x1b_kelvor: end of output\x1b\\";
// How long to wait for it at most (a terminal stopped by Ctrl-S holds it).
const long long marker_wait_ms = 2000;
// How long one wait for output or keys may last: the child's end is
// noticed within this.
const int wait_ms = 20;

// What J runs when the user's SHELL cannot be run.
const char fallback_shell[] = "/bin/sh";

int child_master = -1;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Keys for the child that its terminal has not taken yet (its input
// buffer holds 4 KB): they wait here, none is dropped.
std::string to_child;

void send_waiting_keys() {
    while (!to_child.empty() && child_master >= 0) {
        ssize_t put = write(child_master, to_child.data(), to_child.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        to_child.erase(0, (size_t)put);
    }
}

// The emulator sends characters as UTF-8; the child reads its locale's set.
std::string unsent_utf8;

void send_to_child(const char* bytes, size_t count) {
    to_child += locale_charset_from_utf8(locale_charset_in_use(), bytes, count, &unsent_utf8);
    send_waiting_keys();
}

// The child writes in the locale's set; the emulator reads UTF-8.
void show_output(const char* bytes, size_t count) {
    std::string text = locale_charset_to_utf8(locale_charset_in_use(), bytes, count);
    pc_terminal_write(text.data(), text.size());
}

// The child's mouse mode, passed on to the user's terminal.
void follow_mouse(pc_terminal_mouse mode) { terminal_screen_mouse((int)mode); }

// What came after the end marker was written, held until the marker.
std::string late_output;

// Reads what the child printed into the PC screen. Once the end marker
// has been written, output is held back until the marker shows; true when
// it has.
bool take_output(bool marked) {
    char buffer[4096];
    // A program that prints without pause must not keep the keys (Ctrl-C)
    // from it: at most this much output between two looks at the keyboard.
    for (int chunks = 0; chunks < 16; ++chunks) {
        ssize_t got = read(child_master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (!marked) {
            show_output(buffer, (size_t)got);
            continue;
        }
        late_output.append(buffer, (size_t)got);
        size_t at = late_output.find(end_marker);
        if (at != std::string::npos) {
            show_output(late_output.data(), at);
            late_output.clear();
            return true;
        }
    }
    return false;
}

// Keys the child left unread go back to the front of the queue, for the
// program of the PC, as DOS leaves them in the keyboard buffer.
void give_back_keys(const std::string& bytes) {
    std::vector<int> codes;
    size_t at = 0;
    while (at < bytes.size()) {
        // The terminal turned Enter's carriage return into a line feed.
        if (bytes[at] == '\n') {
            codes.push_back(0x1C0D);
            ++at;
            continue;
        }
        terminal_key key = decode_terminal_key((const uint8_t*)bytes.data() + at, bytes.size() - at, true,
                                               keys_for_pc, &locale_charset_in_use());
        if (key.code >= 0) codes.push_back(key.code);
        at += (size_t)key.length;
    }
    for (size_t i = codes.size(); i-- > 0;) terminal_input_unget_key(codes[i]);
}

// The program's start, or for the user's shell that cannot be run
// (SHELL names no file, or one that may not be run) /bin/sh in its place,
// with a line for the PC screen that says so and why.
bool start_child(const std::vector<std::string>& argv, bool users_shell, pty_child* child, std::string* note) {
    if (pty_child_start(argv, child_terminal_type, screen_rows, screen_columns, child)) return true;
    if (!users_shell || child->failure == 0 || argv[0] == fallback_shell) return false;
    *note = "SHELL=" + argv[0] + " could not be run: " + strerror(child->failure) + ".\r\n" + fallback_shell +
            " runs in its place.\r\n";
    return pty_child_start({fallback_shell}, child_terminal_type, screen_rows, screen_columns, child);
}

int run_in_pc_screen(const std::vector<std::string>& argv, bool users_shell) {
    // A signal that asks the program to end came first: nothing is started.
    if (terminal_signals_ending()) return 128 + SIGHUP;
    pty_child child;
    std::string note;
    if (!start_child(argv, users_shell, &child, &note)) return -1;
    child_master = child.master;
    late_output.clear();
    to_child.clear();
    unsent_utf8.clear();
    pc_terminal_start(send_to_child, terminal_screen_bell, follow_mouse);
    terminal_screen_child_running(true);
    if (!note.empty()) show_output(note.data(), note.size());
    // The keys are the child's now: Ctrl-Z included, which its terminal
    // turns into a stop for its own foreground job.
    terminal_input_for_child(true);
    terminal_signals_suspend_key(false);
    int status = -1;
    bool ended = false, marked = false, seen = false, ending = false;
    long long marked_at = 0;
    while (!seen && !(marked && now_ms() - marked_at >= marker_wait_ms)) {
        bool output_waiting = false;
        int events = terminal_input_poll_with(child.master, wait_ms, &output_waiting);
        // Asked to end: the child is hung up below, as a terminal that
        // goes away hangs up its programs.
        if (events & terminal_ending) {
            ending = true;
            break;
        }
        terminal_screen_follow(events);
        if (output_waiting) seen = take_output(marked);
        int code;
        while (!ended && (code = terminal_input_next_key()) >= 0) pc_terminal_key(code);
        send_waiting_keys();
        terminal_screen_draw();
        if (!ended && pty_child_ended(&child, &status)) ended = true;
        if (ended && !marked) {
            marked = true;
            marked_at = now_ms();
            if (!pty_child_mark_end(&child, end_marker)) break;
        }
    }
    terminal_signals_suspend_key(true);
    terminal_input_for_child(false);
    pc_terminal_stop();
    terminal_screen_child_running(false);
    give_back_keys(pty_child_unread_input(&child) + to_child);
    to_child.clear();
    child_master = -1;
    pty_child_close(&child);
    terminal_screen_draw();
    // Ended with the program, not by it: hung up, as the shell reports it.
    return ending ? 128 + SIGHUP : status;
}

}  // namespace

int host_exec(const std::string&, const std::string& tail) {
    host_command command = host_command_of_tail(tail);
    if (command.kind == host_command_type) return sim_run(dos_type_main, {"TYPE", command.text});
    return run_in_pc_screen(host_command_argv(command), command.kind == host_command_interactive);
}
