// Programs in pseudo-terminals.
#include "host/pty_child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

void close_fd(int fd) {
    if (fd >= 0) close(fd);
}

int shell_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return (128 + WTERMSIG(wait_status)) & 0xFF;
}

// In the child: from here on only async-signal-safe calls, then exec.
[[noreturn]] void become_program(int slave, int report, char* const* argv) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    for (int number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGWINCH, SIGHUP,
                       SIGTERM, SIGCHLD})
        signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[0], argv);
    int failure = errno;
    (void)!write(report, &failure, sizeof failure);
    _exit(127);
}

}  // namespace

bool pty_child_start(const std::vector<std::string>& words, const std::string& term, int rows,
                     int columns, pty_child* child) {
    child->pid = -1;
    child->master = -1;
    child->slave = -1;
    child->failure = 0;
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return false;
    const char* slave_name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    int slave = slave_name ? open(slave_name, O_RDWR | O_NOCTTY) : -1;
    // The parent's own way into the child's terminal, opened apart so that
    // its non-blocking mode is not the child's (a shell refuses a
    // non-blocking standard input).
    int own_slave = slave_name ? open(slave_name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    int report[2] = {-1, -1};
    if (slave < 0 || own_slave < 0 || pipe2(report, O_CLOEXEC) != 0) {
        close_fd(slave);
        close_fd(own_slave);
        close(master);
        return false;
    }
    winsize size = {};
    size.ws_row = (unsigned short)rows;
    size.ws_col = (unsigned short)columns;
    ioctl(slave, TIOCSWINSZ, &size);
    // A terminal as a fresh login has it: erase is DEL, what Backspace
    // sends. (Ctrl-Z cannot stop the child itself: the leader's group of a
    // session whose parent is outside it is orphaned, and the terminal's
    // stop signals are not sent to an orphaned group.)
    termios settings;
    if (tcgetattr(slave, &settings) == 0) {
        settings.c_cc[VERASE] = 0x7F;
        tcsetattr(slave, TCSANOW, &settings);
    }

    // Everything the child needs is made before fork: after it, the child
    // may only make async-signal-safe calls.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& word : copy) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const char* path = getenv("PATH");
    char folder[4096];
    std::string search = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    // The current directory comes last, so that a file in it never stands
    // in for a host command.
    if (getcwd(folder, sizeof folder)) search += std::string(":") + folder;
    std::string saved_path = path ? path : "";
    const char* saved_term = getenv("TERM");
    std::string old_term = saved_term ? saved_term : "";
    setenv("PATH", search.c_str(), 1);
    setenv("TERM", term.c_str(), 1);
    pid_t pid = fork();
    if (pid == 0) become_program(slave, report[1], argv.data());
    if (path) setenv("PATH", saved_path.c_str(), 1); else unsetenv("PATH");
    if (saved_term) setenv("TERM", old_term.c_str(), 1); else unsetenv("TERM");
    close(report[1]);
    int failure = 0;
    ssize_t got = -1;
    if (pid > 0) {
        // A successful exec closes the pipe unwritten.
        do got = read(report[0], &failure, sizeof failure);
        while (got < 0 && errno == EINTR);
    }
    close(report[0]);
    close(slave);
    if (pid < 0 || got > 0) {
        child->failure = pid < 0 ? 0 : failure;
        if (pid > 0) waitpid(pid, nullptr, 0);
        close_fd(own_slave);
        close(master);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    child->pid = pid;
    child->master = master;
    child->slave = own_slave;
    return true;
}

bool pty_child_ended(pty_child* child, int* status) {
    if (child->pid <= 0) return true;
    int wait_status = 0;
    pid_t ended;
    do ended = waitpid(child->pid, &wait_status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended == 0) return false;
    *status = ended == child->pid ? shell_status(wait_status) : -1;
    child->pid = -1;
    return true;
}

bool pty_child_mark_end(pty_child* child, const char* marker) {
    size_t length = strlen(marker);
    ssize_t put;
    do put = write(child->slave, marker, length);
    while (put < 0 && errno == EINTR);
    return put == (ssize_t)length;
}

std::string pty_child_unread_input(pty_child* child) {
    std::string bytes;
    termios settings;
    if (child->slave < 0 || tcgetattr(child->slave, &settings) != 0) return bytes;
    // Out of canonical mode, a line not yet ended can be read as well.
    settings.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(child->slave, TCSANOW, &settings);
    char buffer[512];
    for (;;) {
        ssize_t got = read(child->slave, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, (size_t)got);
    }
    return bytes;
}

void pty_child_close(pty_child* child) {
    close_fd(child->master);
    child->master = -1;
    close_fd(child->slave);
    child->slave = -1;
    if (child->pid > 0) {
        kill(-child->pid, SIGHUP);
        kill(child->pid, SIGHUP);
        waitpid(child->pid, nullptr, 0);
        child->pid = -1;
    }
}
