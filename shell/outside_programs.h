// Outside programs that cannot run say so: the program looked for before
// it runs, and a command interpreter that DOS could not start.
#pragma once

// Whether the command interpreter would find the program (its name in
// upper case, no extension). When not: a message names it and where it was
// looked for, and waits for a key; the screen's rows 20-25 are then as they
// were.
bool program_found(const char* name);
// Up to three lines of text ('\n' between them) on rows 21-23 under the
// menus, the any-key prompt on row 25, a key; the rows are put back then.
void tell_and_wait(const char* text);
// run_command (console/). False, after a message and a key, when DOS could
// not start the command interpreter (not enough memory, COMSPEC wrong).
bool run_outside(const char* line);
