// The start of each .EXE: an MZ header with no relocations whose entry is
// the PSP's segment at 100h and whose stack is in a segment other than the
// code's, holding after its fixed fields the program's identification,
// which TYPE shows as one line; at the entry a jump to the memory check
// (above what KELVOR keeps while a child runs swapped out), then the
// processor check, which decode as 8086 instructions only: objdump, told the bytes are 8086 code,
// lists them with no operand- or address-size prefix (66h, 67h), no 0Fh
// opcode and no instruction beyond the 8086's; the texts they print are
// the program's refusals, in the code segment, which DS is at the entry.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/startup/dos_image.h"

namespace {

struct instruction {
    unsigned long address;
    std::vector<unsigned> bytes;
    std::string text;  // mnemonic and operands
};

// objdump's lines: "     100:\t9c                   \tpushf". The file's
// bytes after a header of header_bytes are at 100h on.
std::vector<instruction> disassemble(const std::string& exe, unsigned long header_bytes, unsigned long start,
                                     unsigned long stop) {
    std::ostringstream command;
    command << OBJDUMP_PROGRAM << " -D -b binary -m i8086 --adjust-vma=" << (long)(0x100 - header_bytes)
            << " --start-address=" << start << " --stop-address=" << stop << " " << exe;
    std::vector<instruction> listing;
    std::istringstream lines(output_of(command.str()));
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        size_t tab = line.find('\t', colon + 2);
        instruction i;
        i.address = std::stoul(line.substr(0, colon), nullptr, 16);
        std::istringstream hex(line.substr(colon + 2, tab == std::string::npos ? std::string::npos : tab - colon - 2));
        std::string byte;
        while (hex >> byte) i.bytes.push_back(std::stoul(byte, nullptr, 16));
        if (tab != std::string::npos) i.text = line.substr(tab + 1);
        listing.push_back(i);
    }
    return listing;
}

std::string mnemonic(const instruction& i) {
    return i.text.substr(0, i.text.find(' '));
}

// What the 8086 has of the instructions the check may want.
const std::set<std::string> mnemonics_8086 = {
    "pushf", "popf", "push", "pop", "mov", "and", "or", "xor", "cmp", "test", "sub", "dec", "shl",
    "je", "jne", "jz", "jnz", "jae", "jb", "jmp", "int",
};

class cpu_check_bytes : public ::testing::TestWithParam<const char*> {};

TEST_P(cpu_check_bytes, DecodeAs8086InstructionsOnly) {
    std::string name = GetParam();
    std::string exe = exe_path(name);
    std::string elf = elf_path(name);
    std::map<std::string, unsigned long> sym = symbols_of(elf);
    ASSERT_EQ(sym.count("_start"), 1u) << elf;
    ASSERT_EQ(sym.count("cpu_check_end"), 1u) << elf;
    ASSERT_EQ(sym.count("cpu_refusal_text"), 1u) << elf;
    ASSERT_EQ(sym.count("cpu_check"), 1u) << elf;
    ASSERT_EQ(sym.count("memory_check"), 1u) << elf;
    ASSERT_EQ(sym.count("no_memory_text"), 1u) << elf;
    ASSERT_GT(sym["cpu_check"], sym["memory_check"]);
    ASSERT_GT(sym["cpu_check_end"], sym["cpu_check"]);

    // The entry is the memory check, at 100h of the PSP's segment; the
    // processor check follows it.
    std::string file = file_bytes(exe);
    mz_header header = mz_header_of(file);
    ASSERT_TRUE(header.valid) << exe;
    EXPECT_EQ(header.relocations, 0u);
    EXPECT_EQ(header.cs, 0xFFF0) << "the code segment is not the PSP's";
    EXPECT_EQ(header.ip, 0x100);
    EXPECT_NE(header.ss, header.cs) << "the stack is not in a segment of its own";
    EXPECT_EQ(sym["_start"], 0x100u) << "the start-up is not the first thing in the load module";
    // The entry only jumps to the checks, which lie above what KELVOR
    // keeps while a child runs swapped out.
    std::vector<instruction> entry = disassemble(exe, header.header_bytes, sym["_start"], sym["_start"] + 3);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(mnemonic(entry[0]), "jmp") << entry[0].text;
    ASSERT_EQ(entry[0].bytes.size(), 3u) << entry[0].text;
    EXPECT_EQ(entry[0].bytes[0], 0xE9u);
    EXPECT_EQ((sym["_start"] + 3 + (entry[0].bytes[1] | entry[0].bytes[2] << 8)) & 0xFFFF, sym["memory_check"])
        << "something runs before the checks";
    if (sym.count("__swap_image_start"))
        EXPECT_GE(sym["memory_check"], sym["__swap_image_start"]) << "the checks stay while a child runs";

    std::vector<instruction> listing =
        disassemble(exe, header.header_bytes, sym["memory_check"], sym["cpu_check_end"]);
    ASSERT_FALSE(listing.empty());
    unsigned long next = sym["memory_check"];
    std::set<unsigned long> text_addresses;
    for (const instruction& i : listing) {
        SCOPED_TRACE(i.text);
        EXPECT_EQ(i.address, next) << "the listing leaves bytes out";
        ASSERT_FALSE(i.bytes.empty());
        EXPECT_NE(i.bytes[0], 0x66u) << "operand-size prefix";
        EXPECT_NE(i.bytes[0], 0x67u) << "address-size prefix";
        EXPECT_NE(i.bytes[0], 0x0Fu) << "a 286/386 opcode";
        EXPECT_EQ(mnemonics_8086.count(mnemonic(i)), 1u) << "not an 8086 instruction";
        if (i.text.find(",%dx") != std::string::npos && i.bytes[0] == 0xBA)
            text_addresses.insert(i.bytes[1] | i.bytes[2] << 8);
        next = i.address + i.bytes.size();
    }
    EXPECT_EQ(next, sym["cpu_check_end"]) << "the listing does not reach the end of the checks";

    EXPECT_EQ(text_addresses, (std::set<unsigned long>{sym["cpu_refusal_text"], sym["no_memory_text"]}))
        << "the checks print something else";
    // Both texts lie in the code segment, which DS (the PSP) reaches.
    std::string image = load_module_of(file);
    const std::pair<unsigned long, std::string> texts[] = {
        {sym["cpu_refusal_text"], name + " needs an 80386 or later processor.\r\n$"},
        {sym["no_memory_text"], "Not enough memory\r\n$"},
    };
    for (const auto& text : texts) {
        ASSERT_GE(image.size(), text.first - 0x100 + text.second.size());
        EXPECT_EQ(image.substr(text.first - 0x100, text.second.size()), text.second);
    }
}

// TYPE writes a file up to its first 1Ah through the BIOS teletype: CR
// goes back to column 1, LF down a row, BEL beeps, backspace goes back a
// column (not past the first), tab to the next multiple of 8, and every
// other byte shows as its glyph (a NUL as a blank). The rows it leaves,
// trailing blanks cut.
std::vector<std::string> typed_rows(const std::string& bytes, bool* beeped) {
    std::vector<std::string> rows(1);
    size_t column = 0;
    *beeped = false;
    for (char c : bytes) {
        if (c == 0x1A) break;
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            rows.emplace_back();
        } else if (c == 0x07) {
            *beeped = true;
        } else if (c == 0x08) {
            if (column > 0) --column;
        } else if (c == 0x09) {
            column = (column / 8 + 1) * 8;
        } else {
            std::string& row = rows.back();
            if (row.size() <= column) row.resize(column + 1, ' ');
            row[column++] = c == 0 ? ' ' : c;
        }
    }
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

TEST_P(cpu_check_bytes, TypeShowsTheNameAndVersionOnOneLine) {
    std::string name = GetParam();
    std::string image = file_bytes(exe_path(name));
    mz_header header = mz_header_of(image);
    ASSERT_TRUE(header.valid);
    ASSERT_NE(image.find('\x1a'), std::string::npos) << "TYPE would show the whole program";
    EXPECT_LT(image.find('\x1a'), header.header_bytes) << "the identification is not in the header";
    bool beeped = false;
    std::vector<std::string> rows = typed_rows(image, &beeped);
    EXPECT_FALSE(beeped) << "a byte before the end of the text beeps";
    ASSERT_EQ(rows.size(), 2u) << "one line and its line end";
    EXPECT_EQ(rows[0], name + " v" + PROGRAM_VERSION);
    EXPECT_EQ(rows[1], "");
}

INSTANTIATE_TEST_SUITE_P(Programs, cpu_check_bytes, ::testing::Values("KELVOR", "ORBLAX"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
