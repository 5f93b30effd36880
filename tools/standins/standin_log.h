// The stand-ins for BIMODEM and BIPATH: test fixtures that only record the
// command line they were started with.
#pragma once

// Appends "NAME arg1 arg2 ..." and CR LF to STANDIN.LOG in the current
// directory, creating it when absent.
void record_command_line(const char* name, int argc, char** argv);
