// A host program run in a pseudo-terminal of its own, the size of the PC
// screen, so that what it prints can be drawn into the simulated PC's
// text page and the keys typed at the PC can be given to it.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct pty_child {
    pid_t pid;
    int master;  // non-blocking; the child's terminal is the other side
};

// Starts argv[0] (searched along the PATH, then in the working directory,
// as COMMAND searches the current directory) with TERM set to term, in a
// new session whose controlling terminal is a pty of rows x columns.
// False when no pty could be made or the program could not be started.
bool pty_child_start(const std::vector<std::string>& argv, const std::string& term, int rows,
                     int columns, pty_child* child);

// Reaps the child if it has ended: true then, with its status as the
// shell reports it (0-255; 128 + the signal number when a signal ended it).
bool pty_child_ended(pty_child* child, int* status);

// Closes the pty; a child still running is hung up (SIGHUP) and reaped.
void pty_child_close(pty_child* child);
