// The command interpreter's way of finding a command, over platform/pc.h.
#pragma once

// NAME.COM, NAME.EXE or NAME.BAT (in that order, as COMMAND.COM tries
// them) in the current directory, then in each directory of PATH in turn.
bool search_command_path(const char* name);
