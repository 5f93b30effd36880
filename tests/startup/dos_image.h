// The DOS build's programs as the start-up tests read them: a .COM's bytes,
// and the addresses of its symbols from the ELF it was cut from.
#pragma once
#include <map>
#include <string>

// What a command prints on standard output.
std::string output_of(const std::string& command);
std::string file_bytes(const std::string& path);

// NAME.COM in the build's DOS output folder; its ELF (lower-case name).
std::string com_path(const std::string& name);
std::string elf_path(const std::string& name);

// nm's table of the ELF: symbol name to address.
std::map<std::string, unsigned long> symbols_of(const std::string& elf);
