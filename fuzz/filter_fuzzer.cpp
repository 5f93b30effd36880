// The file-name filter of KELVOR and ORBLAX over any tag file: the blanks
// before the name are dropped, and the name ends at the first blank after
// its first character. The tag file holds
// whatever cells a screen row held, a character and an attribute byte
// each, so every character must come through as the rule below says and no
// attribute ever, whatever the bytes and the length.
#include <stddef.h>
#include <stdint.h>

#include <cctype>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "picking_files/work_files.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"

namespace {

int run_filter(int, char**) {
    filter_tag_file();
    return 0;
}

// What may stand in a name, written out one by one: the printable ASCII
// characters but the blank, with upper-case letters only.
constexpr char name_characters[] =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`{|}~";
static_assert(sizeof name_characters - 1 == 94 - 26,
              "every printable character but the blank and the lower-case letters");

// The characters are the bytes at even offsets, the attributes those
// between them; a last byte without its attribute is a character. The
// text is the characters, in the C library's upper case, that are name
// characters or the blank (nothing else shows in it); the name is its
// first word.
std::string expected_name(const uint8_t* data, size_t size) {
    const std::string shown = std::string(name_characters) + " ";
    std::string text;
    for (size_t i = 0; i < size; i += 2) {
        char c = (char)std::toupper(data[i]);
        if (shown.find(c) != std::string::npos) text.push_back(c);
    }
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t end = text.find(' ', first);
    if (end == std::string::npos) end = text.size();
    return text.substr(first, end - first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_clear_folder();
    fuzz_put_file("kelvor0.lst", data, size);
    sim_reset();
    sim_set_folder(fuzz_folder());
    FUZZ_CHECK(sim_run(run_filter, {"FILTER"}) == 0);
    std::string name;
    FUZZ_CHECK(fuzz_file_bytes("kelvor1.pth", &name));
    FUZZ_CHECK(name == expected_name(data, size));
    // The tag file is only read.
    std::string tags;
    FUZZ_CHECK(fuzz_file_bytes("kelvor0.lst", &tags));
    FUZZ_CHECK(tags == std::string((const char*)data, size));
    return 0;
}
