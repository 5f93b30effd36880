// A private folder that stands for drive C: during one fuzzing process,
// and helpers to put a file there and read it back. Each process (libFuzzer
// may run several jobs) makes its own, on a memory file system when there
// is one.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

// The folder, made on first use; sim_set_folder is the caller's job after
// each sim_reset.
const std::string& fuzz_folder();
// Removes every file of the folder.
void fuzz_clear_folder();
// Removes one file of the folder, named as the host names it.
void fuzz_remove_file(const std::string& host_name);
void fuzz_put_file(const std::string& name, const uint8_t* data, size_t size);
// The bytes of a file of the folder, found without regard to case; false
// when there is none.
bool fuzz_file_bytes(const std::string& name, std::string* bytes);

// DOS text-mode reading of raw bytes: CR dropped, 0x1A ends the file.
std::string dos_text_read(const uint8_t* data, size_t size);

// Ends the process with a message when a property does not hold, so that
// libFuzzer records the input.
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) fuzz_fail(__FILE__, __LINE__, #condition); \
    } while (0)
[[noreturn]] void fuzz_fail(const char* file, int line, const char* what);
