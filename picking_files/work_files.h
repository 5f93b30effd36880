// The work files in the current directory and the file-name filters.
#pragma once
#include <stdint.h>

#define TAG_FILE_NAME "kelvor0.lst"
#define NAME_FILE_NAME "kelvor1.pth"
#define DIRECTORY_FILE_NAME "kelvor.dir"
#define PATH_FILE_NAME "bimodem.pth"
#define CONFIG_FILE_NAME "bimodem.cfg"
// A take-back rewrites BIMODEM.PTH through these two (path_rewrite.h).
#define PATH_COPY_FILE_NAME "kelvor.new"
#define PATH_BACKUP_FILE_NAME "kelvor.bak"

// The tag file holds one tag record: the captured cells of a row exactly
// as the screen holds them, a character byte and an attribute byte each.
// It is written and read as raw bytes, never as text: an attribute can be
// any byte (0x00 black on black, 0x0A, 0x0D, 0x1A light green on blue),
// and a text file would end, grow or shorten the record at such a byte and
// so shift every character after it into an attribute's place.
// Created anew (empty, create_file_anew), whoever held it open having
// closed it; a handle, or -1.
int create_tag_file();
// False when the record did not go in whole (no handle, a short write).
bool write_tag_cells(int handle, const uint8_t* cells, int count);
// Closes the tag file after its record; false when the close failed, as it
// does on a full drive under DOSBox, which reports every write as complete.
bool close_tag_record(int handle);

// The filter: the tag file's cells into a bare file name in the name
// file, the same for KELVOR and ORBLAX. Only each cell's character is
// looked at, never its attribute: a lower-case letter becomes upper case,
// 0x21-0x7E are kept, every other character (control codes, 0x7F, 0x80 and
// up) is dropped. The name starts at the first character kept after the
// blanks before it and ends at the first blank after it ("  A.ZIP 12345"
// gives A.ZIP); a row of blanks gives an empty name.
void filter_tag_file();
// The name the last filter made, at most max characters, into name (max + 1
// bytes). False, with an empty name, when it cannot be trusted: the tag
// record was not written whole, the filter could not read it all or write
// the name file, or the name file does not read back as written. An empty
// name (a blank row) reads back as one.
bool read_filtered_name(char* name, int max);
