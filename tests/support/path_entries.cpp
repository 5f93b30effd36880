/*
 * Joins blank-padded fields into one entry: 1 + 7 + 80 + 80 + 80 = 248 bytes.
 */
#include "tests/support/path_entries.h"

static std::string field(const std::string& text, size_t width) {
    // Padding by the full width first means even an empty text fills the field before the cut.
    return (text + std::string(width, ' ')).substr(0, width);
}

std::string path_entry(char kind, const std::string& name, const std::string& description) {
    return std::string(1, kind) + std::string(7, ' ') + field(name, 80) + std::string(80, ' ') +
           field(description, 80);
}

std::string download_entry(const std::string& name) {
    return path_entry('D', name, "");
}

std::string upload_entry(const std::string& name, const std::string& description) {
    return path_entry('U', name, description);
}
