// The serial interrupt entries on the simulated PC. The simulated CPU has
// no real-mode stack to switch, so an entry records a stand-in for the
// interrupted SS:SP where the hookup says, as the DOS entry stores the real
// one; everything else is as on DOS: the service the hookup names, and the
// pass-on of an interrupt that is not ours to the vector's previous holder.
#include "platform/irq_entry.h"
#include "platform/sim/irq_entry_sim.h"
#include "platform/sim/sim_pc.h"

namespace {

bool bound[4];

// Where the program's stack would be: the top of a .COM segment.
const far_ptr interrupted_stack = {0xFFFE, 0x1000};

irq_hookup hookups[4];
far_ptr addresses[4];

void entry(int index) {
    irq_hookup h = hookups[index];
    if (!h.service) return;  // as an IRET: nothing handed to serve
    *h.saved_stack = interrupted_stack;
    if (!h.service(h.argument)) sim_call_address(*h.pass_on);
}

}  // namespace

void irq_entry_sim_reset() {
    for (int i = 0; i < 4; ++i) {
        bound[i] = false;
        hookups[i] = irq_hookup{};
    }
}

void com_entry_hook_up(int index, const irq_hookup* hookup) { hookups[index & 3] = *hookup; }

far_ptr com_entry_address(int index) {
    index &= 3;
    if (!bound[index]) {
        addresses[index] = sim_bind_handler([index] { entry(index); });
        bound[index] = true;
    }
    return addresses[index];
}
