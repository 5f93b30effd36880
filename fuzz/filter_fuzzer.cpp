// The two file-name filters over any tag file: KELVOR's (filter_tag_file)
// and ORBLAX's, which keeps the blanks before the name; in both the name
// ends at the first blank after its first character. The tag file holds whatever cells a
// screen row held, a character and an attribute byte each, so every
// character must come through as the filter's table says and no attribute
// ever, whatever the bytes and the length.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz/fuzz_folder.h"
#include "picking/work_files.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"

namespace {

bool keeping_blanks;

int run_filter(int, char**) {
    if (keeping_blanks)
        filter_tag_file_keeping_blanks();
    else
        filter_tag_file();
    return 0;
}

// The characters are the bytes at even offsets, the attributes those
// between them; a last byte without its attribute is a character.
std::string expected_name(const uint8_t* data, size_t size, bool keep_blank) {
    std::string out;
    bool begun = false;
    for (size_t i = 0; i < size; i += 2) {
        unsigned char c = data[i];
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        if (c == 0x20 && begun) break;
        bool kept = (c > 0x20 || (keep_blank && c == 0x20)) && c <= 0x7E;
        if (kept) out.push_back((char)c);
        if (kept && c != 0x20) begun = true;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One tag file serves both filters: each run must leave it as it was,
    // and the first run's name file goes before the second run, so that
    // each finds only its own.
    fuzz_clear_folder();
    fuzz_put_file("kelvor0.lst", data, size);
    for (bool keep : {false, true}) {
        sim_reset();
        sim_set_folder(fuzz_folder());
        keeping_blanks = keep;
        FUZZ_CHECK(sim_run(run_filter, {"FILTER"}) == 0);
        std::string name;
        FUZZ_CHECK(fuzz_file_bytes("kelvor1.pth", &name));
        FUZZ_CHECK(name == expected_name(data, size, keep));
        fuzz_remove_file("kelvor1.pth");
        // The tag file is only read.
        std::string tags;
        FUZZ_CHECK(fuzz_file_bytes("kelvor0.lst", &tags));
        FUZZ_CHECK(tags == std::string((const char*)data, size));
    }
    return 0;
}
