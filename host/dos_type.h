// COMMAND's TYPE as a program of the simulated PC: argv[1] names the file
// (a DOS name, opened through DOS, so only drive C: is reached). Its bytes
// go to standard output as DOS's TYPE gives them: a 1Ah byte ends the
// file, a line feed without a carriage return before it gets one (so a
// file with bare line ends reads as lines, not as a staircase), every
// other byte is written as it is (code page 437; tab, bell and backspace
// act as the console makes them act). A file that cannot be opened gives
// "File not found - NAME" and status 1.
#pragma once

int dos_type_main(int argc, char** argv);
