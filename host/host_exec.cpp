// Running outside programs from the simulated PC.
#include "host/host_exec.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host_command.h"
#include "host/terminal_screen.h"

int host_exec(const std::string& program, const std::string& tail) {
    std::vector<std::string> words = host_command_argv(program, tail);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    // COMMAND.COM finds programs in the current directory as well as on
    // the PATH. Here the current directory is searched last, so that a
    // file in it never stands in for a host command.
    const char* path = getenv("PATH");
    char folder[4096];
    std::string search = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    if (getcwd(folder, sizeof folder)) search += std::string(":") + folder;

    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    terminal_screen_hand_over();
    // Like system(): while the child has the terminal, Ctrl-C and Ctrl-Backslash
    // are for it.
    struct sigaction ignore = {}, old_interrupt, old_quit;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        close(report[0]);
        setenv("PATH", search.c_str(), 1);
        execvp(argv[0], argv.data());
        int failure = errno;
        (void)!write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    close(report[1]);
    int status = -1;
    if (child > 0) {
        int failure = 0;
        ssize_t got;
        do got = read(report[0], &failure, sizeof failure);
        while (got < 0 && errno == EINTR);
        int wait_status = 0;
        pid_t ended;
        do ended = waitpid(child, &wait_status, 0);
        while (ended < 0 && errno == EINTR);
        if (got > 0 || ended != child)
            status = -1;
        else if (WIFEXITED(wait_status))
            status = WEXITSTATUS(wait_status);
        else
            status = (128 + WTERMSIG(wait_status)) & 0xFF;
    }
    close(report[0]);
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    terminal_screen_take_back();
    return status;
}
