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
    // The child's terminal, held open here too (non-blocking): what the
    // child left unread can be taken back after it ends, and the end of
    // its output can be marked.
    int slave;
    // Why the program could not be started (an errno value: ENOENT for a
    // missing file, EACCES for one that may not be run), or 0 when the
    // pseudo-terminal itself could not be made.
    int failure;
};

// Starts argv[0] (searched along the PATH, then in the working directory,
// as COMMAND searches the current directory) with TERM set to term, in a
// new session whose controlling terminal is a pty of rows x columns.
// False when no pty could be made or the program could not be started
// (child->failure says why).
bool pty_child_start(const std::vector<std::string>& argv, const std::string& term, int rows,
                     int columns, pty_child* child);

// Reaps the child if it has ended: true then, with its status as the
// shell reports it (0-255; 128 + the signal number when a signal ended it).
bool pty_child_ended(pty_child* child, int* status);

// Writes marker to the child's terminal as if the child had printed it
// last: once it comes out of the master, everything the child printed
// before has been read. False when it could not be written.
bool pty_child_mark_end(pty_child* child, const char* marker);

// The bytes typed to the child that nothing read (after it has ended),
// as its terminal's line discipline holds them (a carriage return has
// become a line feed, an erased character is gone).
std::string pty_child_unread_input(pty_child* child);

// Closes the pty; a child still running is hung up (SIGHUP) and reaped.
void pty_child_close(pty_child* child);
