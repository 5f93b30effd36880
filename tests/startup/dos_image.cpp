/*
 * Hands the tests a tool's output, a file's bytes or a symbol table as plain values; no function
 * here reports an error, so a command that can't be started or a file that can't be opened comes
 * back empty, and symbols_of then gives an empty map.
 */
#include "tests/startup/dos_image.h"

#include <ctype.h>
#include <stdio.h>

#include <fstream>
#include <sstream>

std::string output_of(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string com_path(const std::string& name) {
    return std::string(DOS_OUTPUT_DIR) + "/" + name + ".COM";
}

std::string elf_path(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    return std::string(DOS_OBJ_DIR) + "/" + lower + "/" + lower + ".elf";
}

std::map<std::string, unsigned long> symbols_of(const std::string& elf) {
    std::map<std::string, unsigned long> table;
    std::istringstream lines(output_of(std::string(NM_PROGRAM) + " " + elf));
    // nm prints addresses in hex without a prefix, hence base 16: "00000100 T _start" gives
    // table["_start"] = 0x100.
    std::string address, kind, name;
    while (lines >> address >> kind >> name) table[name] = std::stoul(address, nullptr, 16);
    return table;
}
