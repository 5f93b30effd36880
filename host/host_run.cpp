// The host front end's main loop lives in the simulator's hooks: the idle
// hook (the program waits for a key) and the tick hook (after every
// platform call) redraw the screen and take the terminal's keys.
#include "host/host_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_command.h"
#include "host/host_exec.h"
#include "host/key_decoder.h"
#include "host/serial_attach.h"
#include "host/terminal_input.h"
#include "host/terminal_screen.h"
#include "host/terminal_signals.h"
#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"

namespace {

// While a program works without looking at the keyboard (a delay, a long
// listing), the screen still follows it this often.
const long long busy_redraw_us = 40000;
// A program that checks for keys in a tight loop (the menus, which also
// redraw their clock every 18th check; a list view waiting for a key) only
// waits for a key: after this many checks in a row it sleeps in poll until
// a key, a signal, a window change or the clock's next second, so that an
// idle program wakes about once a second. Virtual time follows the host's
// clock, so the PC's time has caught up at the next check. One that does
// work between checks (the alarm's tones) is not slowed down.
const long long spinning_gap_us = 2000;
const int checks_before_sleep = 64;
int quick_checks;
uint64_t reads_at_last_check;

// Until just after the host clock's next whole second, where the menus'
// clock (which shows the host's time of day) next changes.
int ms_to_next_second() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (int)(1000 - now.tv_nsec / 1000000) + 2;
}

const uint16_t ctrl_c = 0x2E03;

long long last_redraw_us;
long long last_idle_return_us;
bool quit;
bool in_hook;

long long now_us() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

void handle_events(int events) { terminal_screen_follow(events); }

size_t tones_heard;
int beeps_heard;

// The PC's speaker is the terminal's bell: a tone that starts, or a BEL
// written to the screen, rings it.
void follow_speaker() {
    size_t tones = sim_tones().size();
    int beeps = sim_beeps();
    if (tones > tones_heard || beeps > beeps_heard) terminal_screen_bell();
    tones_heard = tones;
    beeps_heard = beeps;
}

// Keys into the BIOS buffer while it has room; the rest wait their turn.
void deliver_keys() {
    int code;
    while ((code = terminal_input_next_key()) >= 0) {
        // A character typed for an outside program that it left unread:
        // the PC has it only if code page 437 does.
        int bios = pc_key_of(code);
        if (bios < 0) continue;
        if (!sim_push_key((uint16_t)bios)) {
            terminal_input_unget_key(code);
            return;
        }
    }
}

// The terminal is too small to show the PC screen: the program is held
// (keys are not passed on) until the window grows, or Ctrl-C gives up.
void wait_for_room() {
    while (!quit && terminal_screen_too_small()) {
        if (terminal_signals_ending()) {
            quit = true;
            break;
        }
        terminal_screen_draw();
        handle_events(terminal_input_poll(200));
        int code;
        while ((code = terminal_input_next_key()) >= 0)
            if (code == ctrl_c) quit = true;
    }
    terminal_screen_draw();
}

void service(int wait_ms) {
    follow_speaker();
    handle_events(terminal_input_poll(wait_ms));
    deliver_keys();
    serial_attach_service();
}

bool on_idle() {
    if (terminal_signals_ending()) quit = true;
    if (in_hook || quit) return !quit;
    long long now = now_us();
    bool spinning = now - last_idle_return_us < spinning_gap_us;
    // A program that reads its files between key checks (a long scan that
    // looks out for ESC) is working, not waiting: it never sleeps here, and
    // the screen and the keys follow it at the busy pace, as from the tick.
    uint64_t reads = sim_file_reads();
    bool working = reads != reads_at_last_check;
    reads_at_last_check = reads;
    if (sim_keys_waiting() == 0) {
        if (working) quick_checks = 0;
        // Between two sleeps the checks come back at once; the screen and
        // the terminal are looked at when the run of checks ends.
        bool quick = working ? now - last_redraw_us < busy_redraw_us
                             : spinning && ++quick_checks < checks_before_sleep;
        if (quick) {
            last_idle_return_us = now;
            return true;
        }
    }
    in_hook = true;
    if (terminal_screen_too_small()) wait_for_room();
    terminal_screen_draw();
    last_redraw_us = now_us();
    service(0);
    if (!working && spinning && quick_checks >= checks_before_sleep && sim_keys_waiting() == 0)
        service(ms_to_next_second());
    quick_checks = 0;
    last_idle_return_us = now_us();
    in_hook = false;
    return !quit;
}

void on_tick() {
    // The UART models deliver their interrupts from the tick.
    serial_chips_tick();
    if (in_hook || quit) return;
    long long now = now_us();
    if (now - last_redraw_us < busy_redraw_us) return;
    in_hook = true;
    last_redraw_us = now;
    terminal_screen_draw();
    service(0);
    in_hook = false;
}

// The PC screen as it was when a signal ended the program while an outside
// program ran: the program of the PC goes on to its next wait for a key
// (drawing its menu back, which is not shown), and the screen is put back
// for the last one. The text pages of both adapters and the BIOS's video
// variables (0040:0049 to 0040:0066: mode, columns, page, cursors, shape).
struct held_screen {
    bool held;
    std::vector<uint8_t> video, bios_video;
};
const uint32_t video_memory = 0xB0000, video_memory_end = 0xC0000;
const uint32_t bios_video_start = 0x449, bios_video_end = 0x467;
held_screen screen_at_end;

void hold_screen() {
    const uint8_t* memory = sim_memory();
    screen_at_end.video.assign(memory + video_memory, memory + video_memory_end);
    screen_at_end.bios_video.assign(memory + bios_video_start, memory + bios_video_end);
    screen_at_end.held = true;
}

void put_held_screen_back() {
    if (!screen_at_end.held) return;
    uint8_t* memory = sim_memory();
    std::copy(screen_at_end.video.begin(), screen_at_end.video.end(), memory + video_memory);
    std::copy(screen_at_end.bios_video.begin(), screen_at_end.bios_video.end(), memory + bios_video_start);
    screen_at_end = held_screen{};
}

int on_exec(const std::string& program, const std::string& tail) {
    in_hook = true;
    terminal_screen_draw();
    int status = host_exec(program, tail);
    last_redraw_us = now_us();
    // The end came while the program ran: it ended with the program (it
    // was hung up), and the program of the PC ends at its next wait.
    if (terminal_signals_ending()) {
        hold_screen();
        quit = true;
    }
    in_hook = false;
    return status;
}

// Outside programs are host programs here, found as the child's shell will
// find them (host_exec, pty_child): along the host's PATH, then in the
// current folder, under the DOS name in lower case. One not found is told
// in host terms: the host file looked for, whether it is there but may not
// be run, and PATH's directories as far as they fit.
const size_t message_width = 79;

std::vector<std::string> host_search_path() {
    const char* path = getenv("PATH");
    std::string search = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    char folder[4096];
    if (getcwd(folder, sizeof folder)) search += std::string(":") + folder;
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= search.size()) {
        size_t end = search.find(':', start);
        if (end == std::string::npos) end = search.size();
        std::string dir = search.substr(start, end - start);
        if (!dir.empty()) dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

std::string fitted(const std::string& text) {
    return text.size() <= message_width ? text : text.substr(0, message_width - 3) + "...";
}

// "Looked in: /usr/local/bin /usr/bin ...", over two lines at most, whole
// directories only.
std::string directories_as_they_fit(const std::vector<std::string>& dirs) {
    std::string lines[2] = {"Looked in:", ""};
    int line = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
        const std::string& dir = dirs[i];
        bool last = i + 1 == dirs.size();
        // Room for the directory, and for " ..." after it unless it is the last.
        size_t room = message_width - (last ? 0 : 4);
        std::string* into = &lines[line];
        size_t needed = into->size() + (into->empty() ? 0 : 1) + dir.size();
        if (needed > room && line == 0) {
            into = &lines[line = 1];
            needed = dir.size();
        }
        if (needed > room) {
            *into += into->empty() ? "..." : " ...";
            break;
        }
        if (!into->empty()) *into += " ";
        *into += dir;
    }
    return lines[1].empty() ? lines[0] : lines[0] + "\n" + lines[1];
}

bool host_program_found(const std::string& name, std::string* missing) {
    std::string lower;
    for (char c : name) lower += (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::vector<std::string> dirs = host_search_path();
    std::string not_runnable;
    for (const std::string& dir : dirs) {
        std::string file = dir + "/" + lower;
        if (access(file.c_str(), X_OK) == 0) return true;
        if (not_runnable.empty() && access(file.c_str(), F_OK) == 0) not_runnable = file;
    }
    if (!not_runnable.empty()) {
        *missing = fitted(name + ": the host program " + lower + " is there but cannot be run (not executable):") +
                   "\n" + fitted(not_runnable) + "\n" + fitted("Make it executable (chmod +x), or put one that is along PATH.");
        return false;
    }
    *missing = fitted(name + " was not found: no host program " + lower + " along PATH or in this folder.") + "\n" +
               directories_as_they_fit(dirs);
    return false;
}

std::string program_name(const char* path) {
    std::string name = path && *path ? path : "program";
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int host_run(int (*entry)(int, char**), int argc, char** argv) {
    std::string name = program_name(argc > 0 ? argv[0] : nullptr);
    std::string error, notes;
    // From here on a signal never leaves a pty link or a raw terminal behind.
    terminal_signals_install();
    if (!serial_attach_open(&error, &notes)) {
        terminal_signals_remove();
        fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    for (int port = 1; port <= 4; ++port)
        if (serial_link* link = serial_attach_link(port))
            if (!link->link_path.empty()) terminal_signals_remove_at_exit(link->link_path);
    // Printed before the screen is taken over, so that it stays on the
    // terminal's main screen for the user to read afterwards.
    if (!notes.empty()) fputs(notes.c_str(), stderr);
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) {
        fprintf(stderr, "%s: cannot read the current directory\n", name.c_str());
        serial_attach_close();
        terminal_signals_remove();
        return 1;
    }

    sim_reset();
    sim_use_real_time(true);
    sim_set_folder(folder);
    sim_set_env("COMSPEC", host_comspec);
    serial_attach_connect();

    if (!terminal_screen_start(&error)) {
        fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        serial_attach_close();
        terminal_signals_remove();
        return 1;
    }
    terminal_input_reset();
    quit = false;
    in_hook = false;
    screen_at_end = held_screen{};
    last_redraw_us = last_idle_return_us = 0;
    quick_checks = 0;
    reads_at_last_check = sim_file_reads();
    tones_heard = 0;
    beeps_heard = 0;
    sim_set_idle_hook(on_idle);
    sim_set_tick_hook(on_tick);
    sim_set_exec_hook(on_exec);
    sim_set_program_lookup(host_program_found);
    // What a message about a missing program names as the places looked.
    const char* host_path = getenv("PATH");
    sim_set_env("PATH", std::string(host_path && *host_path ? host_path : "/usr/local/bin:/usr/bin:/bin") + ":" + folder);

    std::vector<std::string> args = {name};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int status = sim_run(entry, args);
    put_held_screen_back();
    terminal_screen_draw();

    terminal_screen_stop();
    sim_set_idle_hook(nullptr);
    sim_set_tick_hook(serial_chips_tick);
    sim_set_exec_hook(nullptr);
    sim_set_program_lookup(nullptr);
    serial_attach_close();
    terminal_signals_remove();
    // Ended by a signal: the way that signal ends a process, now that the
    // terminal is back and the links are gone.
    terminal_signals_finish();
    if (status == sim_stopped) {
        int columns = 0, rows = 0;
        terminal_screen_size(&columns, &rows);
        fprintf(stderr, "%s: quit: the terminal is %d x %d, smaller than the 80 x 25 of the PC screen\n",
                name.c_str(), columns, rows);
        return 1;
    }
    return status;
}
