// The machine as a whole: memory, virtual time, the tick hook, reset and
// running a program.
#include "platform/sim/machine.h"

#include <ctype.h>
#include <string.h>

#include "platform/common/text_file_reset.h"
#include "platform/sim/uart_8250.h"

namespace sim {

uint8_t memory[0x100000];
int run_depth;

static uint64_t now_us;
static std::function<void()> tick_hook;
static bool in_tick_hook;

uint64_t virtual_now() { return now_us; }

void run_tick_hook() {
    if (!tick_hook || in_tick_hook) return;
    in_tick_hook = true;
    std::function<void()> hook = tick_hook;
    try {
        hook();
    } catch (...) {
        in_tick_hook = false;
        throw;
    }
    in_tick_hook = false;
}

void set_now_only(uint64_t us) { now_us = us; }

void set_now(uint64_t us) {
    now_us = us;
    update_ticks();
}

void advance(uint64_t us) {
    set_now(now_us + us);
    run_tick_hook();
}

}  // namespace sim

using namespace sim;

void sim::program_call() { advance(call_cost_us); }

void sim_reset() {
    memset(memory, 0, sizeof memory);
    now_us = 0;
    tick_hook = nullptr;
    in_tick_hook = false;
    run_depth = 0;
    reset_time();
    reset_interrupts();
    reset_ports();
    reset_speaker();
    reset_video();
    reset_keyboard();
    reset_dos();
    reset_files();
    reset_console_io();
    reset_heap();
    reset_swap();
    reset_processor();
    text_files_reset();
    update_ticks();
    sim_serial_reset();  // the 8259 and the four UARTs, after the port claims are gone
}

uint8_t* sim_memory() { return memory; }

uint64_t sim_now_us() { return now_us; }

void sim_advance_us(uint64_t us) { advance(us); }

void sim_set_tick_hook(std::function<void()> hook) { tick_hook = std::move(hook); }

int sim_run(int (*entry)(int argc, char** argv), const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    if (words.empty()) words.push_back("PROGRAM");
    if (!processor_is_386_or_later()) {
        // What crt0 prints, named as the DOS build names it: after the
        // program's file, upper case, without a path or extension.
        std::string name = words[0];
        size_t slash = name.find_last_of("\\/:");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        name = name.substr(0, name.find('.'));
        for (char& c : name) c = (char)toupper((unsigned char)c);
        std::string text = name + " needs an 80386 or later processor.\r\n";
        console_write(text.data(), (uint16_t)text.size());
        return 1;
    }
    std::vector<std::vector<char>> storage;
    for (const std::string& w : words) storage.emplace_back(w.begin(), w.end()), storage.back().push_back(0);
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // A new program starts with its text files unknown to the shared code
    // (on DOS its BSS is zeroed).
    text_files_reset();
    int depth = ++run_depth;
    int status;
    try {
        status = entry((int)words.size(), argv.data()) & 0xFF;
    } catch (const exit_signal& e) {
        status = e.status;
    } catch (const stop_signal&) {
        status = sim_stopped;
    } catch (...) {
        close_run_handles(depth);
        run_depth = depth - 1;
        throw;
    }
    // DOS closes the handles a program leaves open when it ends.
    close_run_handles(depth);
    run_depth = depth - 1;
    return status;
}
