// Virtual time moves forward by program calls and by the control side.
#include "platform/sim/virtual_time.h"

#include "platform/sim/machine.h"
#include "platform/sim/time_of_day.h"

namespace sim {

void advance(uint64_t us) {
    set_now_only(virtual_now() + us);
    update_ticks();
    run_tick_hook();
}

void program_call() { advance(call_cost_us); }

}  // namespace sim

using namespace sim;

uint64_t sim_now_us() { return virtual_now(); }

void sim_advance_us(uint64_t us) { advance(us); }
