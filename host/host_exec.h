// Program execution for the simulated PC on the host (see host_command.h
// for how the command line is formed).
#pragma once
#include <string>

// Runs it with the terminal handed over and waits. The child's exit status
// (0-255; a child killed by a signal gives 128 + the signal number, as the
// shell reports it), or -1 when it could not be started.
int host_exec(const std::string& program, const std::string& tail);
