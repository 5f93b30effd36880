// Signal handling for the terminal. Handlers only use async-signal-safe
// calls: tcsetattr, write, signal, raise.
#include "host/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios original_settings;
bool have_original;
termios program_settings;
volatile sig_atomic_t armed;
char leave_text[256];
char enter_text[256];
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t events;

const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void write_all(const char* text) {
    size_t length = strlen(text);
    while (length) {
        ssize_t put = write(STDOUT_FILENO, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= (size_t)put;
    }
}

void restore_terminal() {
    if (armed) write_all(leave_text);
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

void on_ending_signal(int number) {
    restore_terminal();
    raise_default(number);
}

void on_stop(int) {
    int saved = errno;
    restore_terminal();
    raise_default(SIGTSTP);
    // Here again after SIGCONT, still in the handler (SIGTSTP unblocked).
    signal(SIGTSTP, on_stop);
    if (armed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &program_settings);
        write_all(enter_text);
    }
    events |= terminal_continued;
    wake();
    errno = saved;
}

void on_resize(int) {
    events |= terminal_resized;
    wake();
}

void copy_text(char* to, const char* from) {
    size_t n = from ? strlen(from) : 0;
    if (n >= 256) n = 255;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

}  // namespace

void terminal_signals_install() {
    have_original = tcgetattr(STDIN_FILENO, &original_settings) == 0;
    armed = 0;
    events = 0;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int number : ending_signals) signal(number, on_ending_signal);
    signal(SIGTSTP, on_stop);
    signal(SIGWINCH, on_resize);
    // A serial peer that hangs up must not end the program.
    signal(SIGPIPE, SIG_IGN);
}

void terminal_signals_arm(const char* leave_sequence, const char* enter_sequence) {
    copy_text(leave_text, leave_sequence);
    copy_text(enter_text, enter_sequence);
    tcgetattr(STDIN_FILENO, &program_settings);
    armed = 1;
}

void terminal_signals_remove() {
    armed = 0;
    for (int number : ending_signals) signal(number, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    if (have_original) tcsetattr(STDIN_FILENO, TCSANOW, &original_settings);
}

int terminal_signals_fd() { return wake_pipe[0]; }

int terminal_signals_take() {
    char drain[64];
    if (wake_pipe[0] >= 0)
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    int happened = events;
    events = 0;
    return happened;
}
