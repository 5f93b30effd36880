// The DOS build's programs as the start-up tests read them: an .EXE's
// header and load module, and the addresses of its symbols from the ELF it
// was cut from.
#pragma once
#include <stdint.h>

#include <map>
#include <string>

// What a command prints on standard output.
std::string output_of(const std::string& command);
std::string file_bytes(const std::string& path);

// NAME.EXE in the build's DOS output folder; its ELF (lower-case name).
std::string exe_path(const std::string& name);
std::string elf_path(const std::string& name);

// The MZ header's fields as DOS's loader reads them (all relative to the
// load segment, which follows the PSP), read with an independent reading
// of the format: the file's own bytes, not the linker script's symbols.
struct mz_header {
    bool valid = false;       // "MZ" and a header no longer than the file
    uint32_t file_bytes = 0;  // from the page count and the last page's bytes
    uint16_t relocations = 0;
    uint32_t header_bytes = 0;
    uint16_t min_paragraphs = 0, max_paragraphs = 0;
    uint16_t ss = 0, sp = 0, ip = 0, cs = 0;
};
mz_header mz_header_of(const std::string& file);
// What DOS loads after the PSP: the bytes after the header, up to the size
// the header gives.
std::string load_module_of(const std::string& file);

// nm's table of the ELF: symbol name to address.
std::map<std::string, unsigned long> symbols_of(const std::string& elf);
