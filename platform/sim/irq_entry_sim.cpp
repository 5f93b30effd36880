// The serial interrupt entries on the simulated PC. The simulated CPU has
// no real-mode stack to switch, so an entry records a stand-in for the
// interrupted SS:SP in saved_stack as the DOS entry stores the real one;
// everything else is as on DOS: the service on the port's block, the pass
// on of COM3/COM4 interrupts that are not theirs to the previous holder.
#include <string.h>

#include "platform/irq_entry.h"
#include "platform/sim/irq_entry_sim.h"
#include "platform/sim/sim_pc.h"

struct com_port;
extern "C" {
extern com_port* com_ports[4];
int com_service(com_port* port, int index);
extern const uint16_t com_entry_old_vector;
extern const uint16_t com_entry_saved_stack;
extern const uint16_t com_entry_stack_top;
}

namespace {

// Where the program's stack would be: the top of a .COM segment.
const far_ptr interrupted_stack = {0xFFFE, 0x1000};

far_ptr field(com_port* block, uint16_t offset) {
    far_ptr value;
    memcpy(&value, (const char*)block + offset, sizeof value);
    return value;
}

void entry(int index) {
    com_port* block = com_ports[index];
    if (!block) return;  // as an IRET: nothing of ours to serve
    memcpy((char*)block + com_entry_saved_stack, &interrupted_stack, sizeof interrupted_stack);
    int ours = com_service(block, index);
    if (index >= 2 && !ours) sim_call_address(field(block, com_entry_old_vector));
}

far_ptr addresses[4];

}  // namespace

far_ptr com_entry_address(int index) {
    index &= 3;
    if (!irq_entry_bound[index]) {
        addresses[index] = sim_bind_handler([index] { entry(index); });
        irq_entry_bound[index] = true;
    }
    return addresses[index];
}
