// DOS process services: environment, switch character, program execution,
// Ctrl-Break checking and ending the program.
#include "platform/sim/dos_process.h"

#include <map>

#include "platform/common/program_search.h"
#include "platform/sim/machine.h"
#include "platform/sim/memory_chain.h"
#include "platform/sim/virtual_time.h"

namespace sim {

namespace {

std::map<std::string, std::string> environment;
std::function<int(const std::string&, const std::string&)> exec_hook;
std::function<bool(const std::string&, std::string*)> program_lookup;
// What the lookup said of the last program it did not find.
std::string program_missing;
uint8_t break_check;
// What 3700h reports and 3701h sets; DOS starts with the slash.
char switch_char;

}  // namespace

void reset_dos() {
    environment.clear();
    exec_hook = nullptr;
    program_lookup = nullptr;
    program_missing.clear();
    break_check = 0;
    switch_char = '/';
}

}  // namespace sim

using namespace sim;

const char* dos_getenv(const char* name) {
    program_call();
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
}

char dos_switch_char() {
    program_call();
    return switch_char;
}

namespace sim {

far_ptr image_return;

void set_image_return_point(far_ptr at) { image_return = at; }

// What DOS does around a child (4B00h, then the child's 4Ch): the child's
// PSP, at the start of the largest free block, keeps at 0Ah the caller's
// return point, which becomes the terminate address (int 22h), and at 0Eh
// and 12h the Ctrl-C and critical-error vectors (23h, 24h) in force; when
// the child ends, DOS sets all three from those fields.
int exec_child(const char* program, const uint8_t* tail, far_ptr return_point) {
    if (!exec_hook) return -1;
    uint16_t psp;
    largest_free_block(&psp);
    uint32_t base = (uint32_t)psp << 4;
    wr16(base + psp_terminate_address, return_point.offset);
    wr16(base + psp_terminate_address + 2, return_point.segment);
    for (uint8_t v : {0x23, 0x24}) {
        uint32_t field = base + (v == 0x23 ? psp_break_address : psp_critical_error_address);
        wr16(field, rd16(v * 4u));
        wr16(field + 2, rd16(v * 4u + 2));
    }
    wr16(0x22 * 4, return_point.offset);
    wr16(0x22 * 4 + 2, return_point.segment);
    // The tail: a count byte, that many characters, a carriage return.
    int count = tail[0];
    if (count > 126) count = 126;
    std::string text;
    for (int i = 0; i < count && tail[1 + i] != '\r'; ++i) text += (char)tail[1 + i];
    auto hook = exec_hook;
    int status = hook(program, text);
    for (uint8_t v = 0x22; v <= 0x24; ++v) {
        uint32_t field = base + psp_terminate_address + (v - 0x22) * 4u;
        wr16(v * 4u, rd16(field));
        wr16(v * 4u + 2, rd16(field + 2));
    }
    return status;
}

}  // namespace sim

int dos_exec(const char* program, const uint8_t* tail) {
    program_call();
    // The return point lies in the program's image.
    return exec_child(program, tail, image_return);
}

bool dos_find_program(const char* name) {
    program_call();
    program_missing.clear();
    if (program_lookup) {
        auto lookup = program_lookup;
        return lookup(name, &program_missing);
    }
    return search_command_path(name);
}

const char* dos_program_missing_text() { return program_missing.empty() ? nullptr : program_missing.c_str(); }

void dos_set_break_check(uint8_t on) {
    program_call();
    break_check = on ? 1 : 0;
}

uint8_t dos_get_break_check() {
    program_call();
    return break_check;
}

void dos_exit(uint8_t status) {
    program_call();
    // Unwinds the program's stack, running destructors, up to whoever catches exit_signal; control
    // never comes back to the caller.
    throw exit_signal{status};
}

void sim_set_env(const std::string& name, const std::string& value) { environment[name] = value; }

void sim_set_exec_hook(std::function<int(const std::string&, const std::string&)> hook) {
    exec_hook = std::move(hook);
}

void sim_set_program_lookup(std::function<bool(const std::string&, std::string*)> lookup) {
    program_lookup = std::move(lookup);
}

// Reads the flag without the program_call that dos_get_break_check makes.
uint8_t sim_break_check() { return break_check; }

void sim_set_switch_char(char c) { switch_char = c; }
