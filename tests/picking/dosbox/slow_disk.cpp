// The simulated PC's side of the long scan's DOSBox session: a disk about
// as fast as DOSBox's is at its default speed, so that half a second goes
// by in the same part of the listing.
#include "tests/picking/dosbox/slow_disk.h"

#include "platform/sim/sim_pc.h"

void slow_disk_setup() {
    sim_set_read_rate(3 * 1024 * 1024);
}
