// read_upload_directory over any BIMODEM.CFG: the upload directory field at
// offset 41, at most 80 characters, ends at a blank, a zero byte or the end
// of the file, and the 81-byte result never runs over.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "picking_files/path_file.h"
#include "platform/sim/sim_pc.h"

namespace {

// Exactly 81 bytes on the heap, so that AddressSanitizer sees a write past
// them.
char* directory;

int run_reader(int, char**) {
    read_upload_directory(directory);
    return 0;
}

// The file is read in text mode from offset 41 of the file itself: carriage
// returns after it are dropped and 0x1A ends it.
std::string expected_directory(const uint8_t* data, size_t size) {
    if (size <= 41) return std::string();
    std::string text = dos_text_read(data + 41, size - 41);
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == 0 || out.size() == 80) break;
        out.push_back(c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim_reset();
    fuzz_clear_folder();
    sim_set_folder(fuzz_folder());
    fuzz_put_file("bimodem.cfg", data, size);
    std::vector<char> out(81, '\x55');
    directory = out.data();
    FUZZ_CHECK(sim_run(run_reader, {"READER"}) == 0);
    FUZZ_CHECK(memchr(directory, 0, 81) != nullptr);
    FUZZ_CHECK(std::string(directory) == expected_directory(data, size));
    // Opened for update, only read.
    std::string after;
    FUZZ_CHECK(fuzz_file_bytes("bimodem.cfg", &after));
    FUZZ_CHECK(after == std::string((const char*)data, size));
    return 0;
}
