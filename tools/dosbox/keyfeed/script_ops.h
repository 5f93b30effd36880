// The compiled key script that the rig's runner writes (KEYS.BIN) and both
// the DOS-side key feeder and the simulated-PC runner carry out. One byte
// of operation, then its operand, little-endian:
//   op_key      u16 key code          put the key into the BIOS buffer
//   op_capture  u8  capture number    write CAPnn.BIN (screen and cursor)
//   op_idle     u16 count             let that many waits pass with no key
//   op_ticks    u16 count             let that many timer ticks pass
//   op_shift    u8  flags             store the shift-flag byte 0040:0017
//   op_stamp                          note the time in STAMPS.BIN (figures)
//   op_reads_only                     from here on, steps run only when the
//                                     program reads a key (00h/10h), not when
//                                     it checks for one (figures: a scan that
//                                     checks for ESC as it goes is not fed),
//                                     or when it does nothing but check (more
//                                     than 64 checks in one timer tick: a
//                                     message's wait that leaves its key to
//                                     the next read; DOS feeder only)
//   op_end                            the script is done
// After op_end, the next wait for a key with an empty buffer stops the run:
// the feeder writes STOPPED.TXT (the runner then ends DOSBox), the
// simulated PC ends sim_run with sim_stopped.
#pragma once
#include <stdint.h>

enum script_op : uint8_t {
    op_end = 0,
    op_key = 1,
    op_capture = 2,
    op_idle = 3,
    op_ticks = 4,
    op_shift = 5,
    op_stamp = 6,
    op_reads_only = 7,
};

// STAMPS.BIN: for each op_stamp so far, the BIOS tick count (u32) and the
// 8253 channel 0's count within the tick (u16, counting down from 65536
// at 1,193,182 Hz: the feeder sets the channel to mode 2 when the script
// holds a stamp, so that the count is not the square wave's double one).
enum { stamp_bytes = 6, stamps_max = 64 };

// A capture file: the 4000 bytes of the visible text page (character,
// attribute, row by row), then the cursor row and column of that page,
// the video mode and the page number.
enum { capture_cells_bytes = 4000, capture_bytes = 4004 };
