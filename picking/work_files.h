// The work files in the current directory and the file-name filter.
#pragma once

#define TAG_FILE_NAME "kelvor0.lst"
#define NAME_FILE_NAME "kelvor1.pth"
#define DIRECTORY_FILE_NAME "kelvor.dir"
#define PATH_FILE_NAME "bimodem.pth"
#define CONFIG_FILE_NAME "bimodem.cfg"

// Reads the tag file and writes the name file: lower case to upper case,
// 0x21-0x7E kept except ` { } ~, every other byte dropped.
void filter_tag_file();
