// The command line of an outside program run from the simulated PC. The
// program's interpreter (its COMSPEC) is a host program: by default
// /bin/sh, or the host's own $COMSPEC when set, which must then take
// "-c line" as a POSIX shell does. The DOS tail "/c line" becomes
// "interpreter -c line"; any other tail is handed over as blank-separated
// arguments. The DOS current directory (the working directory) is
// searched for programs after the PATH.
#pragma once
#include <string>
#include <vector>

// What the model's COMSPEC is set to: the host's $COMSPEC, or /bin/sh.
std::string host_interpreter();

// The argument vector for running program with a DOS command tail.
std::vector<std::string> host_command_argv(const std::string& program, const std::string& tail);
