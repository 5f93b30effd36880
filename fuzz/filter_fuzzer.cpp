// The two file-name filters over any tag file: KELVOR's, which drops the
// blank, and ORBLAX's, which keeps it. The tag file holds whatever cells a
// screen row held, a character and an attribute byte each, so every
// character must come through as the filter's table says and no attribute
// ever, whatever the bytes and the length.
#include <stddef.h>
#include <stdint.h>

#include <cctype>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "picking_files/work_files.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"

namespace {

bool keeping_blanks;

int run_filter(int, char**) {
    filter_tag_file(keeping_blanks ? blanks_kept : blanks_dropped);
    return 0;
}

// What may stand in a name, written out one by one: the printable ASCII
// characters but the blank, with upper-case letters only.
constexpr char name_characters[] =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`{|}~";
static_assert(sizeof name_characters - 1 == 94 - 26,
              "every printable character but the blank and the lower-case letters");

// The characters are the bytes at even offsets, the attributes those
// between them; a last byte without its attribute is a character. Each
// one, in the C library's upper case, goes into the name when it is one of
// the name characters (or, keeping blanks, the blank); nothing else does.
std::string expected_name(const uint8_t* data, size_t size, bool keep_blank) {
    const std::string kept = std::string(name_characters) + (keep_blank ? " " : "");
    std::string out;
    for (size_t i = 0; i < size; i += 2) {
        char c = (char)std::toupper(data[i]);
        if (kept.find(c) != std::string::npos) out.push_back(c);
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
