// DOS path names on the host folder that stands for drive C:.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

// A DOS name split into its components, each in upper case and cut to
// 8.3 as DOS does ("C:\Work\readme.text" -> {"WORK", "README.TEX"}). False
// for another drive, an empty name or a character DOS refuses.
bool split_dos_path(const std::string& dos_name, std::vector<std::string>* parts);
// The upper-case 8.3 form of a host entry's name, or "" when the name
// cannot be a DOS name (too long, two dots, a blank, ...).
std::string dos_form_of_host_name(const std::string& host_name);

// A host directory's entries as DOS sees them, sorted by host name: an
// 8.3 name in upper case, and for a longer name a short name made as
// DOSBox makes it for a mounted folder ("my-capture-2024.txt" is
// MY-CAP~1.TXT): the first six characters of the name without blanks and
// dots, "~" and a number, the first three of the last extension. A short
// name stays the same for the rest of the run (until the next reset), even
// when files come and go; the number is the lowest that no other entry
// of the directory has. Entries whose names start with a dot stay hidden,
// and a symbolic link counts only when it leads to a place inside the
// folder that is C:, so that nothing outside it is reached.
struct dos_entry {
    std::string host_name;
    std::string dos_name;
};
std::vector<dos_entry> dos_entries(const std::string& host_dir);
// Forgets the short names made so far.
void reset_short_names();
// The host path of a DOS path: each existing component matched without
// regard to case; a last component that does not exist is given in lower
// case. False when a directory on the way does not exist.
bool host_path(const std::vector<std::string>& parts, std::string* path, bool* exists);
// The 11-byte form "NAME    EXT" that DOS compares patterns in.
std::string fcb_form(const std::string& name_8_3);
bool fcb_match(const std::string& pattern11, const std::string& name11);

}  // namespace sim
