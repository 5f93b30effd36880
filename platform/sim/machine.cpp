// The machine's memory, the virtual clock's reading and the tick hook.
#include "platform/sim/machine.h"

#include <string.h>

namespace sim {

uint8_t memory[0x100000];
int run_depth;

static uint64_t now_us;
static std::function<void()> tick_hook;
static bool in_tick_hook;

void machine_reset() {
    memset(memory, 0, sizeof memory);
    now_us = 0;
    tick_hook = nullptr;
    in_tick_hook = false;
    run_depth = 0;
}

uint64_t virtual_now() { return now_us; }

void set_now_only(uint64_t us) { now_us = us; }

void run_tick_hook() {
    // A hook that writes a port gets back here through port_out; the flag stops it from calling
    // itself without end.
    if (!tick_hook || in_tick_hook) return;
    in_tick_hook = true;
    // Runs a copy, so the hook may replace or clear tick_hook while it is running.
    std::function<void()> hook = tick_hook;
    try {
        hook();
    } catch (...) {
        // exit_signal and stop_signal can pass through here; a flag left set would block the hook
        // in later calls.
        in_tick_hook = false;
        throw;
    }
    in_tick_hook = false;
}

}  // namespace sim

using namespace sim;

uint8_t* sim_memory() { return memory; }

void sim_set_tick_hook(std::function<void()> hook) { tick_hook = std::move(hook); }
