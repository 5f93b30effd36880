// The 248-byte entries of BIMODEM.PTH as they should stand, field by
// field: the kind letter and seven blanks, the source name (80), the
// destination (80 blanks), the description (80). Each field is given as it
// lands in the entry; a longer one is cut to its width.
#pragma once
#include <string>

std::string path_entry(char kind, const std::string& name, const std::string& description);
std::string download_entry(const std::string& name);
std::string upload_entry(const std::string& name, const std::string& description);

// A bytes literal that may hold zero bytes.
inline std::string bytes(const char* data, size_t n) { return std::string(data, n); }
