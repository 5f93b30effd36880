// BIMODEM's files: the upload directory in BIMODEM.CFG and the 248-byte
// entries appended to BIMODEM.PTH.
#pragma once
#include "picking_files/path_append.h"
#include "picking_files/path_entry.h"

// Copies the upload directory (at most 80 characters) into out, which
// holds 81 bytes. An empty text when the file is missing or too short.
void read_upload_directory(char* out);
// Each appends one entry whole, or leaves the file as it was and says why.
save_outcome append_upload_entry(const char* name, const char* description);
save_outcome append_download_entry(const char* name);
