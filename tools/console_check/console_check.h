// The console check program: exercises the console layer stage by stage,
// waiting for a key between stages so that a test can capture each one.
// Built as CONSOLE_CHECK.COM and as a host library for the simulated PC.
#pragma once

// Ends with the length of the line typed at the read_line stage.
int console_check_main(int argc, char** argv);
