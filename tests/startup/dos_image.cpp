/*
 * Reads DOS programs from disk and runs outside tools, turning their bytes and listings into
 * values tests can compare. A file that cannot be opened or a command that cannot be started gives
 * an empty string, which then becomes an invalid header or an empty symbol table. load_module_of
 * parses the header itself, so it takes the whole file.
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

std::string exe_path(const std::string& name) {
    return std::string(DOS_OUTPUT_DIR) + "/" + name + ".EXE";
}

namespace {

// Low byte first: 34h 12h gives 1234h. The uint8_t casts stop bytes from 80h up sign-extending;
// the caller checks the bounds.
uint16_t word_at(const std::string& bytes, size_t at) {
    return (uint16_t)((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
}

}  // namespace

mz_header mz_header_of(const std::string& file) {
    mz_header h;
    if (file.size() < 28 || file[0] != 'M' || file[1] != 'Z') return h;
    uint16_t last_page = word_at(file, 2), pages = word_at(file, 4);
    // A last_page of 0 means a full last page: 3 pages with 100 give 1536 - 412 = 1124 bytes, with
    // 0 all 1536.
    h.file_bytes = pages * 512u - (last_page ? 512u - last_page : 0u);
    h.relocations = word_at(file, 6);
    h.header_bytes = word_at(file, 8) * 16u;
    h.min_paragraphs = word_at(file, 10);
    h.max_paragraphs = word_at(file, 12);
    h.ss = word_at(file, 14);
    h.sp = word_at(file, 16);
    h.ip = word_at(file, 20);
    h.cs = word_at(file, 22);
    // header_bytes <= file_bytes keeps load_module_of's unsigned subtraction from wrapping.
    h.valid = h.header_bytes >= 28 && h.header_bytes <= h.file_bytes && h.file_bytes <= file.size();
    return h;
}

std::string load_module_of(const std::string& file) {
    mz_header h = mz_header_of(file);
    if (!h.valid) return std::string();
    return file.substr(h.header_bytes, h.file_bytes - h.header_bytes);
}

std::string elf_path(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    return std::string(DOS_OBJ_DIR) + "/" + lower + "/" + lower + ".elf";
}

std::map<std::string, unsigned long> symbols_of(const std::string& elf) {
    std::map<std::string, unsigned long> table;
    std::istringstream lines(output_of(std::string(NM_PROGRAM) + " " + elf));
    std::string address, kind, name;
    while (lines >> address >> kind >> name) table[name] = std::stoul(address, nullptr, 16);
    return table;
}
