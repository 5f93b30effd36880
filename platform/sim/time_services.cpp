// The program's clock services: the BIOS tick count at 0040:006C and the
// DOS date and time.
#include "platform/sim/machine.h"
#include "platform/sim/time_of_day.h"
#include "platform/sim/virtual_time.h"

using namespace sim;

uint32_t bios_ticks() {
    program_call();
    real_time_pause_if_polling();
    // Reading the counter at 0040:006C hands the midnight flag over, as
    // DOS's clock does; nobody here looks at it, so leave it set.
    return bda_rd16(bda_ticks) | (uint32_t)bda_rd16(bda_ticks + 2) << 16;
}

void dos_get_datetime(dos_datetime* now) {
    program_call();
    date_time_now(now);
}
