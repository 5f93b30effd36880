// What an outside program started from the simulated PC becomes on the
// host: the one place where the command interpreter's work is mapped.
//
// The PC runs every outside program through its command interpreter (the
// COMSPEC of the simulated PC, C:\COMMAND.COM) with a DOS command tail:
//
//   "/c type NAME"   COMMAND's TYPE: NAME's bytes shown on the PC screen,
//                    as DOS's TYPE shows them (code page 437, up to a 1Ah
//                    byte; CR LF and a bare LF each end a line). NAME is a
//                    DOS name in C:, the folder the program runs in.
//   "/c command"     a second interpreter at its prompt: the user's shell
//                    ($SHELL, or /bin/sh), interactive, until it exits.
//   "/c LINE"        any other line: `/bin/sh -c LINE`.
//   anything else    (no "/c") the interpreter at its prompt, as above.
//
// The switch is "/c" or "/C", then blanks; "type" and "command" in any case.
// Programs are found along the PATH, then in the current directory (which
// DOS searches first; here a file of the folder never stands in for a
// host command).
#pragma once
#include <string>
#include <vector>

enum host_command_kind {
    host_command_type,         // TYPE of the file named in text
    host_command_interactive,  // the user's shell at its prompt
    host_command_line,         // text through /bin/sh -c
};

struct host_command {
    host_command_kind kind;
    std::string text;
};

host_command host_command_of_tail(const std::string& tail);

// The argument vector of the host program for an interactive shell or a
// line (not for TYPE, which the front end does itself).
std::vector<std::string> host_command_argv(const host_command& command);

// What the simulated PC's COMSPEC holds.
extern const char host_comspec[];
