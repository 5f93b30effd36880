// KELVOR on the host: the menu shell on the simulated PC in this terminal.
// --help and --version are the host program's own (the DOS program has
// only its usage screen).
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/host_run.h"
#include "shell/shell.h"

namespace {

// Ends in its own newline, because fputs adds none.
const char version_text[] = "kelvor 1.3 (host front end: KELVOR on a simulated PC)\n";

const char help_text[] =
    "Usage: kelvor PORT SPEED   the main menu; S starts BIMODEM over that port\n"
    "       kelvor g /          Get-Pick at once, then the main menu\n"
    "       kelvor p /          Put-Pick at once, then the main menu\n"
    "       kelvor --help | --version\n"
    "\n"
    "KELVOR, the DOS menu shell for BIMODEM, on a simulated PC in this terminal\n"
    "(80 x 25 at least). PORT is 1 or 2 (COM1, COM2); SPEED is 1 (1200),\n"
    "2 (2400), 9 (9600) or 0 (19200). Fewer than two arguments show the usage\n"
    "screen. The current folder is drive C:, and nothing outside it is reached;\n"
    "host names that are not 8.3 names show as DOS short names (MY-CAP~1.TXT).\n"
    "\n"
    "Outside programs (bimodem, bipath, orblax; E, V, J, T, C, O and S) run on\n"
    "the host inside the PC screen, found along the PATH, then in the current\n"
    "folder; J starts $SHELL (or /bin/sh) until it exits.\n"
    "\n"
    "Environment:\n"
    "  KELVOR_COM1 .. KELVOR_COM4  what a serial port's line is attached to:\n"
    "      /dev/ttyUSB0       a serial device, set raw at the program's speed\n"
    "      pty, pty:PATH      a pseudo-terminal (its name is printed; PATH\n"
    "                         becomes a symbolic link to it)\n"
    "      tcp:HOST:PORT      a TCP peer, such as a telnet board, called at\n"
    "                         the first S and held until kelvor ends\n"
    "  SHELL                  the shell that J (Jump to DOS) runs (/bin/sh\n"
    "                         when it is unset or cannot be run)\n"
    "\n"
    "Example, against a telnet board on COM2 at 9600 bit/s:\n"
    "  KELVOR_COM2=tcp:bbs.example.org:23 kelvor 2 9600\n"
    "More in the manual page kelvor(1) and in host/README.md.\n";

// A text the user asked for that did not reach standard output (a full
// disk, a closed pipe, /dev/full) is a failure, not a success.
int print_or_fail(const char* text, const char* what) {
    errno = 0;
    bool written = fputs(text, stdout) != EOF;
    if (fflush(stdout) != 0 || ferror(stdout)) written = false;
    if (written) return 0;
    int failure = errno;
    fprintf(stderr, "kelvor: cannot write the %s: %s\n", what, failure ? strerror(failure) : "write error");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        return print_or_fail(help_text, "help text");
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        return print_or_fail(version_text, "version");
    }
    return host_run(kelvor_main, argc, argv);
}
