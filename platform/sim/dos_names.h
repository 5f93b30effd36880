// DOS path names on the host folder that stands for drive C:.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

// A DOS name split into its components, each in upper case and cut to
// 8.3 as DOS does ("C:\Work\readme.text" -> {"WORK", "README.TEX"}). False
// for another drive, an empty name or a character DOS refuses.
// A name that does not start with a backslash starts in the current
// directory (3Bh), whose components current_directory holds (none: the root).
bool split_dos_path(const std::string& dos_name, std::vector<std::string>* parts);
extern std::vector<std::string> current_directory;
// The upper-case 8.3 form of a host entry's name, or "" when the name
// cannot be a DOS name (too long, two dots, a blank, ...).
std::string dos_form_of_host_name(const std::string& host_name);

// A host directory's entries as DOS sees them, sorted by host name: an
// 8.3 name of ASCII characters in upper case, and for any other name a
// short name made as DOSBox makes it for a mounted folder
// ("my-capture-2024.txt" is MY-CAP~1.TXT, "\xc3\xa9moji.zip" __MOJI~1.ZIP):
// the first six characters of the name without blanks and dots ('_' for
// a byte DOS refuses or above 7Fh), "~" and a number, the first three of
// the last extension. Of names that are the same in upper case
// ("notes.txt", "NOTES.TXT") the first in host-name order keeps the 8.3
// name and the others get short names. A name once given stays with its
// entry for the rest of the run (until the next reset), even when files
// come and go; the number is the lowest that no other entry of the
// directory has or had; an 8.3 name is free again once its entry has
// gone. Entries whose names start with a dot stay hidden,
// and a symbolic link counts only when it leads to a place inside the
// folder that is C:, so that nothing outside it is reached.
struct dos_entry {
    std::string host_name;
    std::string dos_name;
};
std::vector<dos_entry> dos_entries(const std::string& host_dir);
// Forgets the short names made so far; the current directory is the root again.
void reset_short_names();
// The host path of a DOS path: each existing component by the DOS name
// its entry shows under; a last component that does not exist is given in
// lower case, or in upper case when an entry (shown under another name or
// not at all) has the lower-case host name. False when a directory on the
// way does not exist, or when both spellings are taken.
bool host_path(const std::vector<std::string>& parts, std::string* path, bool* exists);
// The 11-byte form "NAME    EXT" that DOS compares patterns in.
std::string fcb_form(const std::string& name_8_3);
bool fcb_match(const std::string& pattern11, const std::string& name11);

}  // namespace sim
