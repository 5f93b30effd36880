// Taking picks back out of BIMODEM.PTH. The file is never rewritten in
// place: at every moment either BIMODEM.PTH or KELVOR's backup of it is
// whole, so a power cut at any DOS call loses nothing (recover_path_file
// puts things right at the next start).
#pragma once
#include "picking_files/path_append.h"

// Every entry of that kind whose name field holds the name leaves the file;
// every other entry stays, byte for byte and in order; the file keeps its
// attributes. Any failure leaves the old file as it was and says why.
// *removed: how many entries left (0 on a failure).
save_outcome take_back_entries(char kind, const char* name, int* removed);

// At start-up: a take-back that stopped half-way is undone or finished. A
// backup without BIMODEM.PTH is renamed back; a backup beside it, and a
// copy left over, are deleted (BIMODEM.PTH is then the whole new file).
void recover_path_file();
