// Program execution for the simulated PC on the host: the command
// interpreter's work as host_command.h maps it. TYPE runs as a program of
// the simulated PC; every other command runs on the host in a
// pseudo-terminal whose output is drawn into the PC's text page
// (pc_terminal.h), with the keys typed meanwhile going to it. When it
// ends, what it printed stays on the PC screen and the cursor stays where
// it left it.
#pragma once
#include <string>

// Runs the command tail and waits. The exit status (0-255; a child ended
// by a signal gives 128 + the signal number, as the shell reports it), or
// -1 when it could not be started.
int host_exec(const std::string& program, const std::string& tail);
