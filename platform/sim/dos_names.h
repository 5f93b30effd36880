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
// The host path of a DOS path: each existing component matched without
// regard to case; a last component that does not exist is given in lower
// case. False when a directory on the way does not exist.
bool host_path(const std::vector<std::string>& parts, std::string* path, bool* exists);
// The 11-byte form "NAME    EXT" that DOS compares patterns in.
std::string fcb_form(const std::string& name_8_3);
bool fcb_match(const std::string& pattern11, const std::string& name11);

}  // namespace sim
