/*
 * Keeps one temporary folder per process and moves whole files in and out of it. The first call of
 * fuzz_folder creates the folder, and the other folder helpers go through that call, so none needs
 * setting up first. Clearing empties the folder but keeps its path valid for the next input.
 * Lookups for reading ignore case, while writing and removing use the name exactly as given.
 */
#include "fuzz/fuzz_folder.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string make_folder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kelvor-fuzz-XXXXXX";
    std::string made = mkdtemp(pattern.data()) ? pattern : std::string();
    if (made.empty()) {
        perror("mkdtemp");
        abort();
    }
    // The folder goes when the process ends normally; a crash leaves it
    // for a look.
    static std::string kept = made;
    // kept is complete before this handler is registered, so exit runs the handler before
    // destroying it. The static in fuzz_folder is completed later and already gone by then, hence
    // the separate copy.
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(kept, ignored);
    });
    return made;
}

}  // namespace

const std::string& fuzz_folder() {
    static const std::string folder = make_folder();
    return folder;
}

void fuzz_clear_folder() {
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(fuzz_folder(), ignored))
        std::filesystem::remove_all(e.path(), ignored);
}

void fuzz_remove_file(const std::string& host_name) { unlink((fuzz_folder() + "/" + host_name).c_str()); }

void fuzz_put_file(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(fuzz_folder() + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
}

bool fuzz_file_bytes(const std::string& name, std::string* bytes) {
    // Files that DOS creates get lower-case host names: try that first and
    // spare a directory listing per look.
    std::string lower = name;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    for (const std::string& n : {lower, name}) {
        std::ifstream in(fuzz_folder() + "/" + n, std::ios::binary);
        if (!in) continue;
        std::stringstream s;
        s << in.rdbuf();
        *bytes = s.str();
        return true;
    }
    // Reached when the host name mixes case differently, such as L.Txt when L.TXT is asked for.
    // Without a match, bytes stays untouched.
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(fuzz_folder(), ignored)) {
        if (strcasecmp(e.path().filename().c_str(), name.c_str()) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        *bytes = s.str();
        return true;
    }
    return false;
}

std::string dos_text_read(const uint8_t* data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // Every CR goes, even one without an LF: "a\r\nb", 0x1A, "c" gives "a\nb".
        if (data[i] == 0x1A) break;
        if (data[i] != 0x0D) out.push_back((char)data[i]);
    }
    return out;
}

void fuzz_fail(const char* file, int line, const char* what) {
    fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    // abort skips atexit handlers, so the folder survives.
    abort();
}
