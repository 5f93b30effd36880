// A full-screen program of the tests' own, for running under J, E and C:
// it takes the alternate screen (curses' smcup), draws a box with its
// name, writes each byte typed at it in hex to the file named by its
// argument (when given), and ends on q, giving the screen back (rmcup).
#include <curses.h>
#include <locale.h>
#include <stdio.h>

int main(int argc, char** argv) {
    setlocale(LC_ALL, "");
    FILE* log = argc > 1 ? fopen(argv[1], "w") : nullptr;
    initscr();
    raw();
    noecho();
    box(stdscr, 0, 0);
    mvaddstr(2, 4, "FULL SCREEN CHILD");
    mvaddstr(4, 4, "q ends it");
    refresh();
    for (;;) {
        int byte = getch();
        if (byte == ERR) break;
        if (log) {
            fprintf(log, "%02x ", byte & 0xFF);
            fflush(log);
        }
        if (byte == 'q') break;
    }
    endwin();
    if (log) fclose(log);
    return 0;
}
