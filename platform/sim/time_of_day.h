// The time of day: the BIOS tick counter and the DOS clock.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

namespace sim {

// The DOS clock at Sat Jul 01 13:05:09 1989, real time off.
void reset_time();
// Brings the tick counter and midnight flag in the BIOS data area up to
// the time of day (with real time on, virtual time to the host's first).
void update_ticks();
uint32_t current_ticks();
// The DOS clock now, as 2Ah and 2Ch give it.
void date_time_now(dos_datetime* now);
// Microseconds since midnight.
uint64_t time_of_day_us();
// A program that reads the same tick value again is waiting for time to
// pass: on the host, give the time back to the machine instead of spinning.
void real_time_pause_if_polling();
// The program read a file: reading the same tick again after that is
// work in progress (a long scan looking at the clock), not a wait.
void note_file_read();

}  // namespace sim
