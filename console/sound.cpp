// Busy-wait delays against the BIOS tick counter and the PC speaker on
// channel 2 of the 8253/8254.
#include "console/console.h"
#include "platform/pc.h"

// A tick is 65536 / 1193181 s, 54925 microseconds, and the first tick edge
// of a wait comes at an unknown point of the current tick. Each delay waits
// for the nearest whole number of tick edges to what is owed, and what it
// waited too little or too much is carried into the next delay, so that a
// run of short delays (the alarm's 10 ms tones) lasts as long in all as the
// sum of its parts, and a 100 ms delay waits two edges, 55 to 110 ms.
static int32_t owed_us;

void delay_reset() {
    owed_us = 0;
}

void delay_ms(unsigned n) {
    const int32_t tick_us = 54925;
    owed_us += (int32_t)n * 1000;
    int32_t ticks = (owed_us + tick_us / 2) / tick_us;
    if (ticks < 0) ticks = 0;
    owed_us -= ticks * tick_us;
    uint32_t last = bios_ticks();
    // Count tick changes rather than compare values: the counter goes
    // back to 0 at midnight.
    while (ticks > 0) {
        uint32_t now = bios_ticks();
        if (now != last) {
            last = now;
            --ticks;
        }
    }
}

enum {
    pit_channel2 = 0x42,
    pit_control = 0x43,
    speaker_port = 0x61,
    speaker_bits = 0x03,  // bit 0 gate of channel 2, bit 1 speaker data
};

void tone_on(unsigned hz) {
    if (hz <= 18) return;
    uint32_t divisor = 1193181u / hz;
    uint8_t gate = port_in(speaker_port);
    if ((gate & speaker_bits) == 0) {
        port_out(speaker_port, (uint8_t)(gate | speaker_bits));
        port_out(pit_control, 0xB6);  // channel 2, low then high byte, square wave
    }
    port_out(pit_channel2, (uint8_t)divisor);
    port_out(pit_channel2, (uint8_t)(divisor >> 8));
}

void tone_off() {
    port_out(speaker_port, (uint8_t)(port_in(speaker_port) & ~speaker_bits));
}
