// Signal handling for the terminal. Handlers only use async-signal-safe
// calls: tcsetattr, write, unlink, alarm, signal, sigprocmask, raise.
#include "host/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the main loop has to end the run after SIGTERM and the like
// before the handler does the essentials itself.
const unsigned orderly_end_seconds = 3;

termios original_settings;
bool have_original;
termios program_settings;
volatile sig_atomic_t armed;

// The sequences are rewritten when the window's size changes, which a
// signal may interrupt: the handlers read the copy not being written.
struct sequence {
    char bytes[1024];
    size_t length;
};
sequence leave_texts[2], enter_texts[2];
volatile sig_atomic_t current_text;

char links[4][4096];
volatile sig_atomic_t link_count;

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t events;
volatile sig_atomic_t ending_signal;

const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_all(const char* text, size_t length) {
    while (length) {
        ssize_t put = write(STDOUT_FILENO, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= (size_t)put;
    }
}

void restore_terminal() {
    if (armed) {
        const sequence& leave = leave_texts[current_text];
        write_all(leave.bytes, leave.length);
    }
    if (have_original) tcsetattr(STDIN_FILENO, TCSANOW, &original_settings);
}

void wake() {
    int saved = errno;
    char byte = 1;
    if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
    errno = saved;
}

// The signal is blocked while its handler runs: unblock it so that
// raising it again takes effect here and now.
void raise_default(int number) {
    signal(number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(number);
}

// What must happen however the program ends.
[[noreturn]] void end_here(int number) {
    restore_terminal();
    for (int i = 0; i < link_count; ++i) unlink(links[i]);
    raise_default(number);
    _exit(128 + number);
}

void on_ending_signal(int number) {
    if (ending_signal) end_here(ending_signal);
    ending_signal = number;
    events |= terminal_ending;
    alarm(orderly_end_seconds);
    wake();
}

void on_alarm(int) { end_here(ending_signal ? ending_signal : SIGALRM); }

void on_crash(int number) { end_here(number); }

void on_stop(int) {
    int saved = errno;
    restore_terminal();
    raise_default(SIGTSTP);
    // Here again after SIGCONT, still in the handler (SIGTSTP unblocked).
    signal(SIGTSTP, on_stop);
    if (armed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &program_settings);
        const sequence& enter = enter_texts[current_text];
        write_all(enter.bytes, enter.length);
    }
    events |= terminal_continued;
    wake();
    errno = saved;
}

void on_resize(int) {
    events |= terminal_resized;
    wake();
}

void copy_text(sequence* to, const std::string& from) {
    size_t n = from.size() < sizeof to->bytes ? from.size() : sizeof to->bytes;
    memcpy(to->bytes, from.data(), n);
    to->length = n;
}

}  // namespace

void terminal_signals_install() {
    have_original = tcgetattr(STDIN_FILENO, &original_settings) == 0;
    armed = 0;
    events = 0;
    ending_signal = 0;
    link_count = 0;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int number : ending_signals) signal(number, on_ending_signal);
    for (int number : crash_signals) signal(number, on_crash);
    signal(SIGALRM, on_alarm);
    signal(SIGTSTP, on_stop);
    signal(SIGWINCH, on_resize);
    // A serial peer that hangs up must not end the program.
    signal(SIGPIPE, SIG_IGN);
}

void terminal_signals_remove_at_exit(const std::string& path) {
    if (link_count >= 4 || path.size() >= sizeof links[0]) return;
    memcpy(links[link_count], path.c_str(), path.size() + 1);
    link_count = link_count + 1;
}

void terminal_signals_arm(const std::string& leave_sequence, const std::string& enter_sequence) {
    int next = 1 - current_text;
    copy_text(&leave_texts[next], leave_sequence);
    copy_text(&enter_texts[next], enter_sequence);
    current_text = next;
    tcgetattr(STDIN_FILENO, &program_settings);
    armed = 1;
}

void terminal_signals_disarm() { armed = 0; }

void terminal_signals_suspend_key(bool enabled) {
    if (!have_original) return;
    program_settings.c_cc[VSUSP] = enabled ? original_settings.c_cc[VSUSP] : _POSIX_VDISABLE;
    if (armed) tcsetattr(STDIN_FILENO, TCSANOW, &program_settings);
}

void terminal_signals_remove() {
    armed = 0;
    for (int number : ending_signals) signal(number, SIG_DFL);
    for (int number : crash_signals) signal(number, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    if (have_original) tcsetattr(STDIN_FILENO, TCSANOW, &original_settings);
}

int terminal_signals_ending() { return ending_signal; }

void terminal_signals_finish() {
    int number = ending_signal;
    if (!number) return;
    alarm(0);
    signal(SIGALRM, SIG_DFL);
    for (int other : ending_signals) signal(other, SIG_DFL);
    raise(number);
}

int terminal_signals_fd() { return wake_pipe[0]; }

int terminal_signals_take() {
    char drain[64];
    if (wake_pipe[0] >= 0)
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    int happened = events;
    events = 0;
    if (ending_signal) happened |= terminal_ending;
    return happened;
}
