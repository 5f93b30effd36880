// Running a command line through the command interpreter named by COMSPEC,
// and DOS's extended Ctrl-Break checking.
#include "console/console.h"
#include "platform/pc.h"

namespace {

int run_through_comspec(const char* line) {
    const char* comspec = dos_getenv("COMSPEC");
    if (!comspec || !*comspec) return -1;
    int length = 0;
    while (line[length]) ++length;
    // The tail is a count byte, the switch character, "c", a blank, the
    // line and a carriage return: the line plus 5 bytes, 128 at most.
    if (length + 5 > 128) return -1;
    uint8_t tail[128];
    tail[0] = (uint8_t)(length + 3);
    tail[1] = (uint8_t)dos_switch_char();
    tail[2] = 'c';
    tail[3] = ' ';
    for (int i = 0; i < length; ++i) tail[4 + i] = (uint8_t)line[i];
    tail[4 + length] = '\r';
    // The current drive and directory are DOS's, not ours: a shell that
    // changed them (CD, a drive letter) leaves them so when it ends. Our
    // files belong where we were started, so both come back before the
    // next file is touched.
    // Static: the stack is at its deepest under a swapped run.
    static char home[3 + 65];
    uint8_t drive = dos_get_drive();
    home[0] = (char)('A' + drive);
    home[1] = ':';
    home[2] = '\\';
    bool known = dos_get_directory(home + 3);
    int result = dos_exec_swapped(comspec, tail);
    dos_set_drive(drive);
    if (known) dos_set_directory(home);
    return result;
}

}  // namespace

int run_command(const char* line) {
    return run_through_comspec(line);
}

void set_break_check(int flag) {
    dos_set_break_check(flag ? 1 : 0);
}
