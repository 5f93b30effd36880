// Busy-wait delays against the BIOS tick counter and channel 0 of the
// 8253/8254.
#include "console/console.h"
#include "platform/pc.h"
#include "platform/pit_registers.h"

// Channel 0 of the 8253/8254 runs in mode 3 as the BIOS programs it: the
// count falls by 2 every clock of 1.193182 MHz, from 65536 to 0, twice per
// tick. Differences of successive readings, taken modulo 65536, give the
// clocks that passed to within a few microseconds, as long as we look
// again within half a tick. The BIOS tick counter backs this up: should we
// miss a turn (a long interrupt), the ticks that went by still count.
static uint16_t channel0_count() {
    uint32_t flags = cpu_disable_interrupts();
    port_out(pit_control_port, pit_latch_channel0);
    uint8_t low = port_in(pit_channel0_port);
    uint8_t high = port_in(pit_channel0_port);
    cpu_restore_flags(flags);
    return (uint16_t)(low | high << 8);
}

void delay_ms(unsigned n) {
    // n ms in clocks: 1193.182 clocks a millisecond.
    uint32_t target = n * 1193u + n * 182u / 1000u;
    uint32_t elapsed = 0;
    uint32_t tick_changes = 0;
    uint32_t last_tick = bios_ticks();
    uint16_t last = channel0_count();
    while (elapsed < target) {
        uint16_t now = channel0_count();
        elapsed += (uint16_t)(last - now) / 2;
        last = now;
        // Count tick changes rather than compare values: the counter goes
        // back to 0 at midnight.
        uint32_t tick = bios_ticks();
        if (tick != last_tick) {
            last_tick = tick;
            ++tick_changes;
            uint32_t at_least = (tick_changes - 1) * 65536u;
            if (elapsed < at_least) elapsed = at_least;
        }
    }
}
